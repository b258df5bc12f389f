#!/usr/bin/env bash
# End to end on a virtual X display, with real key presses: the agenda's "Prévisualiser" shows
# the day page in a window of 400 x 500 that carries no caption (not even the program's name
# that the display falls back to for a window without a title); Escape closes it.
#   agenda_preview_smoke.sh PROGRAM_FOLDER
source "$(dirname "$0")/smoke-lib.sh"

start calendrier
AGENDA=$STARTED
take_focus "^Agenda 2012"
AGENDA_WINDOW=$(xdotool getwindowfocus)

# The shown window that is neither the agenda nor a nameless helper window of the display.
preview_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$id" = "$AGENDA_WINDOW" ] && continue
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 400x500' && { echo "$id"; return 0; }
  done
  return 1
}
preview_shown() { preview_window >/dev/null; }

xdotool key --clearmodifiers alt+m
xdotool key --clearmodifiers p # "&Prévisualiser"
wait_for "the preview window" preview_shown
PREVIEW=$(preview_window)
CAPTION=$(xdotool getwindowname "$PREVIEW")
[ -z "${CAPTION// /}" ] || fail "the preview's caption is '$CAPTION'"
screenshot_if_asked

xdotool windowfocus --sync "$PREVIEW"
wait_for "the focus in the preview" focused_on "$PREVIEW"
xdotool key --clearmodifiers Escape
gone_id "$PREVIEW"
take_focus "^Agenda 2012"
xdotool key --clearmodifiers ctrl+q
answer "^Confirmation$" Return
wait_exit "$AGENDA"
echo "agenda preview smoke test passed"
