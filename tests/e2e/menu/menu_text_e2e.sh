#!/bin/sh
# End to end, as a script would use them: the plixa menu text commands on fresh drives, with no
# terminal. Their exit statuses and messages, the bytes they store, export and import back to the
# same bytes, an invalid document that writes nothing, and ten adds at once.
set -u
PLIXA=$1
# shellcheck source-path=SCRIPTDIR source=../lib/tmux.sh
. "$(dirname "$0")/../lib/tmux.sh"
tmuxScratch plixa-e2e-menu-text
# No drive map from an enclosing plixa; the default home drive inside the scratch folder.
unset PLIXA_DRIVES PLIXA_HOME
export XDG_DATA_HOME="$WORK/xdg" XDG_CONFIG_HOME="$WORK/config"
STORE=$DRIVE/plixa/menustor.dat

# Runs plixa with standard input from /dev/null (or from $IN); the status in $rc, the output in
# $WORK/out and $WORK/err.
run() {
  "$PLIXA" "$@" < "${IN:-/dev/null}" > "$WORK/out" 2> "$WORK/err"
  rc=$?
}
expect() {  # status, then a text that standard error (or, with "out", standard output) holds
  [ "$rc" -eq "$1" ] || fail "status $rc, not $1: $(cat "$WORK/err")"
  [ -z "${2:-}" ] || grep -qF -- "$2" "$WORK/${3:-err}" || fail "no '$2' in: $(cat "$WORK/${3:-err}")"
}
fail() {
  echo "FAIL: $*"
  exit 1
}

# Reading a drive that holds no menu is refused; the default home drive is found without options.
run menu list
expect 1 "holds no menu yet"
run menu frobnicate
expect 2 "unknown command 'frobnicate'"
run menu set 3.16 --title X
expect 2 "there is no button 3.16"

# set installs the drive as a first start would, and stores what the command editor's OK stores.
run --drive C="$DRIVE" menu set 3.12 --title "  LIST " --dir 'C:\' --program "ls -la" --pause
expect 0 "installed a new home drive C:"
rec=$((41 * 255))
[ "$(bytesAt "$STORE" $rec 20)" = "$(hexOf "       LIST         ")" ] || fail "title field: $(bytesAt "$STORE" $rec 20)"
[ "$(bytesAt "$STORE" $((rec + 20)) 4)" = "$(hexOf 'C:\ ')" ] || fail "directory field"
[ "$(bytesAt "$STORE" $((rec + 100)) 7)" = "$(hexOf 'ls -la ')" ] || fail "program field"
[ "$(bytesAt "$STORE" $((rec + 228)) 27)" = "2020202020ffff$(hexOf xxxxxxxxxxxxxxxxxxxx)" ] || fail "flags and password"
# Only what an option names changes; --drive may come after the command too.
run menu set 3.12 --no-pause --drive C="$DRIVE"
expect 0
[ "$(bytesAt "$STORE" $((rec + 228)) 7)" = "20202020200000" ] || fail "pause not taken off"
[ "$(bytesAt "$STORE" $rec 20)" = "$(hexOf "       LIST         ")" ] || fail "the title changed"
run --drive C="$DRIVE" menu set 3.12 --title "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
expect 0 'kept "ABCDEFGHIJKLMNOPQRS"'
run --drive C="$DRIVE" menu set 3.12 --title "日本"
expect 1 "U+65E5 is not a code page 437 character"
run --drive C="$DRIVE" menu set 3.12 --title "LIST" --program "$(printf '%0129d' 0)"
expect 1 "at most 128 characters"
[ "$(bytesAt "$STORE" $rec 20)" = "$(hexOf "ABCDEFGHIJKLMNOPQRS ")" ] || fail "a refused set wrote"

# show and list, also as JSON.
run --drive C="$DRIVE" menu set 3.12 --title LIST
run --drive C="$DRIVE" menu show 3.12
expect 0 "password   not protected" out
grep -qF "program    ls -la" "$WORK/out" || fail "show: $(cat "$WORK/out")"
run --drive C="$DRIVE" menu show 3.12 --format json
expect 0
python3 -c 'import json,sys; b=json.load(open(sys.argv[1])); assert b["button"]=="3.12" and b["title"]=="LIST" and b["protected"] is False, b' \
  "$WORK/out" || fail "show --format json: $(cat "$WORK/out")"
run --drive C="$DRIVE" menu list --page 3
expect 0 "3.12    LIST   C:\\        ls -la   -" out
[ "$(wc -l < "$WORK/out")" -eq 2 ] || fail "list --page 3: $(cat "$WORK/out")"
run --drive C="$DRIVE" menu list --format json
python3 -c 'import json,sys; l=json.load(open(sys.argv[1])); assert [b["button"] for b in l]==["1.1","1.2","1.3","1.4","1.5","3.12"], l' \
  "$WORK/out" || fail "list --format json: $(cat "$WORK/out")"

# A password from standard input, never from the command line; the digest is stored.
printf 'open sesame\n' > "$WORK/pw"
IN=$WORK/pw run --drive C="$DRIVE" menu set 3.12 --protect --password-stdin
expect 0
IN='' run --drive C="$DRIVE" menu show 3.12
expect 0 "password   protected" out
grep -qF "open sesame" "$STORE" && fail "the password is stored in clear text"
# The digest is made with the drive's own salt, as the command editor makes it.
expected=$(python3 -c '
import hashlib, sys
raw = hashlib.pbkdf2_hmac("sha256", b"open sesame", open(sys.argv[1], "rb").read(32), 160000, 40)
print("".join(chr(33 + (raw[2 * i] << 8 | raw[2 * i + 1]) % 94) for i in range(20)))' "$DRIVE/plixa/menusalt.dat")
[ "$(bytesAt "$STORE" $((rec + 235)) 20)" = "$(hexOf "$expected")" ] || fail "the digest is not made with the drive's salt"
printf '   \n' > "$WORK/pw"
IN=$WORK/pw run --drive C="$DRIVE" menu set 3.13 --protect --password-stdin
expect 1 "an empty password protects nothing"
run --drive C="$DRIVE" menu set 3.13 --protect
expect 1 "no terminal to type the password at"

# Page titles as the page title editor records them, its message included when one is cut.
run --drive C="$DRIVE" menu title 2 "GAMES"
expect 0
[ "$(bytesAt "$DRIVE/plixa/pgecnfg.dat" 19 19)" = "$(hexOf "       GAMES       ")" ] || fail "page title 2"
run --drive C="$DRIVE" menu title 2 "A TITLE MUCH TOO LONG TO FIT"
expect 0 "TITLE OVERLENGTH, TRIMMED TO 19 CHRS."
[ "$(bytesAt "$DRIVE/plixa/pgecnfg.dat" 19 19)" = "$(hexOf "A TITLE MUCH TOO LO")" ] || fail "cut page title"

# add fills the first free buttons; ten at once get ten buttons; clear empties one.
run --drive C="$DRIVE" menu add --title ONE --program one
expect 0 "1.6" out
for i in 0 1 2 3 4 5 6 7 8 9; do "$PLIXA" --drive C="$DRIVE" menu add --title "T$i" --program "p$i" > "$WORK/add$i" 2>&1 & done
wait
[ "$(sort -u "$WORK"/add? | wc -l)" -eq 10 ] || fail "ten adds did not get ten buttons: $(cat "$WORK"/add?)"
run --drive C="$DRIVE" menu clear 1.6
run --drive C="$DRIVE" menu add --title AGAIN
expect 0 "1.6" out

# export, then import into a new drive, gives the same three files byte for byte; a damaged record
# (any bytes at all) too.
head -c 255 /dev/urandom | dd of="$STORE" bs=255 seek=100 conv=notrunc 2>/dev/null
run --drive C="$DRIVE" menu export "$WORK/menu.toml"
expect 0
mkdir "$WORK/D"
run --drive C="$WORK/D" menu import "$WORK/menu.toml" --with-admin
expect 0 "changed" out
for f in menustor.dat menucnfg.dat pgecnfg.dat menusalt.dat; do
  cmp "$DRIVE/plixa/$f" "$WORK/D/plixa/$f" || fail "$f differs after export and import"
done
# Without --with-admin, another drive's salt would leave the protected button unopenable: refused.
mkdir "$WORK/G"
run --drive C="$WORK/G" menu import "$WORK/menu.toml"
expect 1 "password_salt: the document's passwords were made with another drive's salt"
IN=$WORK/menu.toml run --drive C="$WORK/D" menu import - --dry-run
expect 0 "changes nothing" out
run --drive C="$DRIVE" menu export --format json
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["page"]["3"]["button"]["12"]["title"]=="LIST"' \
  "$WORK/out" || fail "export --format json"

# An invalid document names the place of each problem and writes nothing.
cp "$STORE" "$WORK/before"
sed 's/^title = "LIST"$/title = "A TITLE OF TWENTY-THREE"/' "$WORK/menu.toml" > "$WORK/bad.toml"
printf '[page.30]\n' >> "$WORK/bad.toml"
run --drive C="$DRIVE" menu import "$WORK/bad.toml"
expect 1 "bad.toml:"
grep -qE '^.*bad\.toml:[0-9]+:9: button 3\.12, title: 23 characters, at most 19 fit$' "$WORK/err" || fail "$(cat "$WORK/err")"
grep -qF "page 30: no such page" "$WORK/err" || fail "$(cat "$WORK/err")"
grep -qF "nothing was written" "$WORK/err" || fail "$(cat "$WORK/err")"
printf 'format = 1\n[page.1\n' > "$WORK/bad.toml"
run --drive C="$DRIVE" menu import "$WORK/bad.toml"
expect 1 "bad.toml:2:8: syntax error"
cmp "$STORE" "$WORK/before" || fail "an invalid document changed menustor.dat"
ls -a "$DRIVE/plixa" | grep -q '^\.plixa-new' && fail "a new file was left behind"

# Without --with-admin the drive's administrator password stays.
run --drive C="$WORK/D" menu set 1.1 --unprotect
printf 'format = 1\n[administrator]\npassword = "%s"\n' "AAAAAAAAAAAAAAAAAAAA" > "$WORK/admin.toml"
run --drive C="$WORK/D" menu import "$WORK/admin.toml"
expect 0 "is kept; --with-admin takes the document's"
[ "$(bytesAt "$WORK/D/plixa/menustor.dat" $((375 * 255 + 235)) 20)" = "$(bytesAt "$STORE" $((375 * 255 + 235)) 20)" ] ||
  fail "the administrator's password changed"
echo PASS
