#!/bin/bash
# The man pages as the build fills them in: each renders under
# `groff -man -ww` without a single warning, on the printer device and on
# the terminal, and says what a reader looks it up for.
SOCKET=korvel-man-pages
. "$(dirname "$0")/e2e_lib.sh"
MAN_DIR=$(cd "$BIN_DIR/../man" && pwd) || fail "no man folder in the build"
command -v groff >/dev/null 2>&1 || fail "groff is missing (scripts/setup.sh installs groff-base)"

pages="korvel.1 menu.1 korvel-batch.1 korvel-login.1 kav.5"
for page in $pages; do
    [ -s "$MAN_DIR/$page" ] || fail "$page was not made"
    for device in ps utf8; do
        groff -man -ww -T"$device" "$MAN_DIR/$page" >/dev/null 2>"$WORK/warnings" || fail "groff failed on $page"
        [ -s "$WORK/warnings" ] && fail "groff warns on $page (-T$device): $(cat "$WORK/warnings")"
    done
done

# Page text as a reader sees it, with runs of blanks and line breaks made
# one blank, so that a phrase may wrap.
text_of() {
    groff -man -Tascii -P-c -P-b -P-u "$MAN_DIR/$1" 2>/dev/null | tr -s ' \n' '  '
}

# Each page: what it must tell, one phrase a line.
check_page() {
    local page=$1 text
    text=$(text_of "$page")
    while IFS= read -r phrase; do
        [ -z "$phrase" ] && continue
        case $text in
            *"$phrase"*) ;;
            *) fail "$page does not say \"$phrase\"" ;;
        esac
    done
}

check_page korvel.1 <<'PHRASES'
NAME korvel -
SYNOPSIS
--help
--version
--check FILE...
korvel --check [--contained] FILE...
a contained run would refuse
--password [TEXT]
--no-setup
--no-mouse
--batch-dir DIR
FILE:LINE: error:
FILE:LINE: warning:
F1 Help screen
F2 Explanation
F3 Calendar
F4 Quick Setup
EXIT STATUS
128+n
FILES
MAIN.KAV
TEMP.BAT
SIGNALS
SIGCONT
SIGTSTP
A hang-up ends the program with status 129
FILE: error: reason
Password:
on the standard error
The files may have any name.
0 when no file has an error
the nearest year that ends in them
rings the terminal's bell once
MOUSE
switched off on every end
NO_COLOR
--syslog
--idle-logout SECONDS
facility authpriv
What is typed at a password prompt is never sent.
ends with status 3
SEE ALSO menu(1), korvel-batch(1), korvel-login(1), kav(5), syslog(3)
PHRASES

check_page menu.1 <<'PHRASES'
menu [--no-setup] [--no-mouse] [--syslog] [--idle-logout SECONDS] [--selection-idle-logout SECONDS] [--contained] [--allow-exec PATH]... [MENUFILE]
--selection-idle-logout SECONDS
counts as idle
every process of the selection's group
SYSTEM LOG
session ended session=3f9a user=ann reason=selection letter=D status=0
--no-mouse
--help
--version
0700
removes
ECHO OFF
@ECHO OFF
MENU args
CD ~/letters
CD $HOME/letters
quotes
Invalid directory
next MENU line
CD /tmp && ls
goes to /bin/sh whole
--batch-dir DIR
SIGNALS
ends as that signal ends it (status 128 + the signal's number
2 An unknown option.
TMPDIR
exec menu --no-setup MAIN.KAV
EXIT STATUS
127
--idle-logout SECONDS
A selection that is running is never cut short
SEE ALSO korvel(1), korvel-batch(1), korvel-login(1), kav(5)
PHRASES

check_page korvel-batch.1 <<'PHRASES'
korvel-batch [--batch-dir=DIR] [--report-fd=N]
--batch-dir=DIR
--help
--version
/bin/sh
PAUSE shows "Press any key to continue . . ."
--contained
--allow-exec=PATH
CONTAINMENT
Permission denied
LESSSECURE=1
EXIT STATUS
SEE ALSO menu(1), korvel-login(1), korvel(1), kav(5)
PHRASES

check_page korvel-login.1 <<'PHRASES'
NAME korvel-login -
/etc/korvel/login.conf
menu = file
idle-logout = seconds
commands = refuse | allow
syslog = yes | no
selection-idle-logout = seconds
contain = yes | no
allow-exec = path ...
[group NAME]
login.d/*.conf
This account has only a menu: it runs no commands.
the defaults hold.
korvel-login --check [file] [--user name]
NOT IN /etc/shells
using restricted shell
KORVEL_SESSION
log in with ssh -t
infocmp NAME
DisableForwarding yes
PermitTTY yes
3 after an idle logout
CONTAINMENT
LESSSECURE=1 less
rvim
allow-exec
contain = no
PHRASES

check_page kav.5 <<'PHRASES'
^TITLE^S1^S2^S3^S4^S5^S6^S7^S8^S9^S10^
S10 Frame style, 0 to 11
16 to 20 blinking
up to 19 command lines
at most 26
0def3
korvel --password
F2 shows the first 18, each cut to 75 characters
fields 11 to 18
Title: 53 characters
54 characters in one column
32 in the left column and 34 in the right one
valid UTF-8
byte for byte
Problem reading MAIN.KAV file!
64 KiB
a Ctrl+Z ends the text
not a regular file
counts as missing
korvel --check
PHRASES
echo "man pages passed"
