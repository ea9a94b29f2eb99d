#!/bin/sh
# Every include of the program's own headers runs downward through the
# subsystems: each folder may include only itself and the folders below it,
# and what a header includes counts as included by every file that includes
# the header, so a floor cannot be reached by way of a header below it.
# caller/ is the bottom floor beside platform/: it may include platform/ and
# itself, nothing of screen/ or above; shell/ reads batch lines as caller/
# does, for --check.
#   test_includes_downward.sh SOURCE_DIR
cd "$1" || exit 1
status=0

# folder: the folders it may include
allowed() {
    case $1 in
        platform) echo "platform" ;;
        screen) echo "screen platform" ;;
        menu) echo "menu screen platform" ;;
        popup) echo "popup menu screen platform" ;;
        calendar) echo "calendar menu screen platform" ;;
        shell) echo "shell popup calendar menu screen platform caller" ;;
        caller) echo "caller platform" ;;
    esac
}

# The program's own headers a file includes directly ("folder/name.h").
direct_includes() {
    sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*/[^"]*\)".*|\1|p' "$1" | sort -u
}

# Every header the file reaches, each with the chain that reaches it
# ("header<TAB>file > header > header"), each header once.
reached_headers() {
    seen=" "
    queue=$(direct_includes "$1" | sed "s|^\(.*\)\$|\1	$1 > \1|")
    while [ -n "$queue" ]; do
        entry=$(printf '%s\n' "$queue" | head -n 1)
        queue=$(printf '%s\n' "$queue" | sed 1d)
        header=${entry%%	*}
        chain=${entry#*	}
        case $seen in *" $header "*) continue ;; esac
        seen="$seen$header "
        printf '%s\n' "$entry"
        [ -f "$header" ] || continue
        more=$(direct_includes "$header" | sed "s|^\(.*\)\$|\1	$chain > \1|")
        [ -n "$more" ] && queue=$(printf '%s\n%s' "$queue" "$more" | sed '/^$/d')
    done
}

for folder in platform screen menu popup calendar shell caller; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        reached=$(reached_headers "$file")
        [ -n "$reached" ] || continue
        while IFS='	' read -r header chain; do
            used=${header%%/*}
            case " $(allowed "$folder") " in
                *" $used "*) ;;
                *) echo "$file reaches $used/, which is above $folder/: $chain" >&2; status=1 ;;
            esac
        done <<EOF
$reached
EOF
    done
done
[ $status -eq 0 ] && echo "every include runs downward, through headers too"
exit $status
