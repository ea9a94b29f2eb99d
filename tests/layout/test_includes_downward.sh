#!/bin/sh
# Every include of the program's own headers runs downward through the
# subsystems: each folder may include only itself and the folders below it.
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
        caller) echo "caller menu platform" ;;
    esac
}

for folder in platform screen menu popup calendar shell caller; do
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        for used in $(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file" | sort -u); do
            case " $(allowed "$folder") " in
                *" $used "*) ;;
                *) echo "$file includes $used/, which is above $folder/" >&2; status=1 ;;
            esac
        done
    done
done
[ $status -eq 0 ] && echo "every include runs downward"
exit $status
