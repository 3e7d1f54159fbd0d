# Root may run the README's commands in a checkout that belongs to someone else: what it
# builds there is handed back to the checkout's owner, so the owner's next run can still
# write its build folder. (Root keeps its own packages and its own machine.)
give_build_back() {
    local build="$1" owner
    [ "$(id -u)" -eq 0 ] || return 0
    case "$build/" in
        "$here"/*) ;;
        *) return 0 ;; # a build folder of root's own choosing, elsewhere
    esac
    owner="$(stat -c %u:%g "$here")"
    [ "${owner%%:*}" != 0 ] || return 0
    [ ! -e "$build" ] || chown -R -h "$owner" "$build"
}
