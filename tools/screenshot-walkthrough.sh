#!/usr/bin/env bash
# Takes the walkthrough's pictures under Xvfb, from the sample game: the folder dialog of a run
# that puts files back, the box of a run that left a grown file out, Grow packs on, the undo
# question, and a missing input refused. They go to docs/walkthrough/. Needs xvfb-run, twm,
# xdotool, x11-utils, imagemagick and python3; run from the repository root after a build.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || [ "${1:-}" != "--inside" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside
fi

root=$PWD
demo=/tmp/quorrin-walkthrough
shots=$root/docs/walkthrough
rm -rf "$demo"
mkdir -p "$demo/home" "$shots"
trap 'kill "${app:-}" "${wm:-}" 2>/dev/null || true; rm -rf "$demo"' EXIT
# A fresh home: the window opens at its first size, whatever it was closed with before.
export HOME=$demo/home XDG_CONFIG_HOME=$demo/home/.config
python3 "$root/examples/make_sample_game.py" "$demo" >/dev/null
printf 'UsePPosition "on"\nRandomPlacement\nNoGrabServer\nNoTitleFocus\nDecorateTransients\n' >"$demo/twmrc"

LC_ALL=C twm -f "$demo/twmrc" 2>/dev/null & wm=$!
sleep 1
(cd "$demo" && exec "$root/build/bin/quorrin" game/data.wga) & app=$!

# The id of the newest visible window whose title is $1, once it is there.
window() {
  local id=""
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1) && [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "no window \"$1\"" >&2; exit 1; }
  echo "$id"
}
# The screen, cut to the windows on it (twm's frames and titles included).
shoot() {
  sleep 0.5
  import -window root -trim +repage "$shots/$1"
}
# Types a folder into the open folder dialog titled $1 and accepts it.
choose_folder() {
  local dialog
  dialog=$(window "$1")
  xdotool windowfocus --sync "$dialog" key ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key Return
}

main=$(window "Quorrin Tool")
xdotool windowfocus --sync "$main" key F5
choose_folder "Folder to extract into" "$demo/out"
sleep 0.5
xdotool key Return  # create it? yes
xdotool windowfocus --sync "$(window "Extraction finished")" key Return

# The credits grow by 17 bytes: they no longer fit their place in the pack.
printf 'Credits\r\nTranslated by the Lantern Hollow fan team.\r\n' >>"$demo/out/data/TXT/0001_credits.txt"
xdotool windowfocus --sync "$main" key ctrl+shift+Delete ctrl+o
open=$(window "Add files")
xdotool windowfocus --sync "$open" type --delay 5 "$demo/out/result.log"
xdotool key Return

xdotool windowfocus --sync "$main" key F5
window "Folder of the working tree: the undo record is kept here" >/dev/null
shoot working-tree-folder.png
choose_folder "Folder of the working tree: the undo record is kept here" "$demo/out"
window "Put back" >/dev/null
shoot left-out.png
xdotool key Return

xdotool windowfocus --sync "$main" key ctrl+g F5
choose_folder "Folder of the working tree: the undo record is kept here" "$demo/out"
window "Put back" >/dev/null
shoot grow-packs.png
xdotool key Return

xdotool windowfocus --sync "$main" key ctrl+alt+z
window "Undo last insertion" >/dev/null
shoot undo-question.png
xdotool key alt+y
xdotool windowfocus --sync "$(window "Undo")" key Return

mv "$demo/out/result.log" "$demo/out/result.old"
xdotool windowfocus --sync "$main" key F5
sleep 1.5  # the error box is titled as the window is
shoot missing-input.png
xdotool key Return
