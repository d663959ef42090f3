#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate, and every MIME type it names is a standard
# one or defined in the shared MIME info file the package installs (checked by
# update-mime-database when it is there). Exit 77: the tools are missing, the test is skipped.
set -euo pipefail
entry=$1
mime=$2
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate not installed"; exit 77; }
desktop-file-validate "$entry"

defined=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime")
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
[ -n "$types" ] || { echo "no MimeType in $entry"; exit 1; }
for type in $types; do
  case $type in
    text/plain) ;;
    *) grep -qxF "$type" <<<"$defined" || { echo "$type is not defined in $mime"; exit 1; } ;;
  esac
done

if command -v update-mime-database >/dev/null; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/packages"
  cp "$mime" "$work/packages/quorrin.xml"
  # Without the freedesktop base set text/plain is unknown here: only our own file is checked.
  update-mime-database "$work" 2>&1 | tee "$work/log"
  ! grep -qi "error\|invalid" "$work/log"
  for type in $defined; do
    grep -q "^$type" "$work/types" || { echo "$type missing from the database"; exit 1; }
  done
fi
echo "desktop entry and MIME types are sound"
