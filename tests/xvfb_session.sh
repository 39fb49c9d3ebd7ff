# Sourced by the tests that run under Xvfb. `xvfb_session SCREEN "TOOLS" SCRIPT ARGS...` ends
# the test as skipped (77) when a tool is missing, else runs SCRIPT again inside a fresh X
# server as `SCRIPT --inside OUT ARGS...`, OUT being a scratch folder removed afterwards, and
# exits with its status.
xvfb_session() {
    local screen=$1 tools=$2 script=$3 tool
    shift 3
    for tool in xvfb-run $tools; do
        if ! command -v "$tool" >/dev/null; then
            echo "$tool is missing: skipped (scripts/install-deps.sh --test installs it)"
            exit 77
        fi
    done
    xvfb_out=$(mktemp -d)
    trap 'rm -rf "$xvfb_out"' EXIT
    xvfb-run -a -s "-screen 0 ${screen}x24" bash "$script" --inside "$xvfb_out" "$@"
    exit
}
