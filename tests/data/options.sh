# Sourced by the tests of the manual page and the completion: what "lcfilter design --help"
# (or another command's) lists, so that a new option the page or the completion lacks fails them.
# design_options <lcfilter> [command]: one option a line (--type, -o, ...)
design_options() {
    LC_ALL=C.UTF-8 "$1" "${2:-design}" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '-{1,2}[a-z-]+' | sort -u
}
# design_values <lcfilter> [command]: "option value value ..." for each option with a fixed list
# of values
design_values() {
    LC_ALL=C.UTF-8 "$1" "${2:-design}" --help | sed -nE 's/^ +(--[a-z-]+) ([A-Za-z0-9]+(\|[A-Za-z0-9]+)+).*/\1 \2/p' | tr '|' ' '
}
