# Sourced by the tests that start ./run, which ends in exec, so that its
# process becomes the editor once the build is checked.

# wait_for_editor PID PROGRAM LOG SECONDS: waits until process PID is PROGRAM;
# fails, showing LOG (./run's output), when it ends first or takes longer.
wait_for_editor() {
    local pid=$1 program=$2 log=$3 seconds=$4
    # -m: the program may not be built yet.
    program=$(readlink -m "$program")
    for _ in $(seq $((seconds * 10))); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$program" ] && return 0
        kill -0 "$pid" 2>/dev/null || { echo "./run ended before the editor started:"; cat "$log"; return 1; }
        sleep 0.1
    done
    echo "the editor did not start within $seconds s:"
    cat "$log"
    return 1
}
