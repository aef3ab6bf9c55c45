# Screen helpers of the end-to-end scripts (sourced after common.sh): shots of
# the Xvfb root window, pixels and colour areas in them, and polling for a
# state. Needs work and DISPLAY set; `caption` is the colour of an active
# dialog's caption; `wx wy` are the main window's left and top for click_at.

# A screenshot: named ones are kept for a look, polls reuse one file.
n=0
shot() {
    if [ "$1" = poll ]; then last="$work/poll.png"; else n=$((n + 1)); last="$work/$(printf %02d $n)-$1.png"; fi
    import -display "$DISPLAY" -window root "$last"
}
pixel() {  # pixel file x y -> r,g,b
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
count_colour() {  # count_colour file x y w h r,g,b -> pixels of that colour
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fill black +opaque "rgb($6)" -fill white -opaque "rgb($6)" \
        -format "%[fx:round(mean*w*h)]" info:
}
bbox() {  # bbox file r,g,b [x y w h] -> "x y w h" of that colour's pixels (in the crop), nothing when none
    local f=$1 c=$2 g
    if [ $# -gt 2 ]; then convert "$f" -crop "${5}x${6}+${3}+${4}" +repage "$work/part.png"; f=$work/part.png; fi
    g=$(convert "$f" -fill black +opaque "rgb($c)" -fill white -opaque "rgb($c)" -bordercolor black -border 1 \
        -format "%@" info: 2>/dev/null)
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    [ "${BASH_REMATCH[1]}" -gt 0 ] && echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }   # differing pixels
screen_is() { shot poll && [ "$(differ "$last" "$1")" = 0 ]; }
settled() { shot poll && cp "$last" "$work/before.png" && sleep 0.3 && screen_is "$work/before.png"; }
# A dialog or message box is active: its caption's top-left is "cx cy".
box_shown() { shot poll; read -r cx cy _ <<<"$(bbox "$last" "$caption")"; [ -n "${cx:-}" ]; }
no_box() { shot poll && [ -z "$(bbox "$last" "$caption")" ]; }
# Polls a condition every 0.2 s for at most $1 seconds.
wait_for() { local t=$(($1 * 5)); shift; for _ in $(seq "$t"); do "$@" && return 0; sleep 0.2; done; return 1; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# Clicks, then takes the pointer off the window at once: no tooltip shows.
click_at() { xdotool mousemove $((wx + $1)) $((wy + $2)) click "${3:-1}" mousemove 5 5; }
