#!/bin/bash
# A one-node Slurm with its own munge, kept entirely inside one directory: for the tests of cluster
# runs and for trying them on one machine. Runs as root, without systemd and without cgroups (processes
# are tracked through their parents), and without an accounting database.
#
#   slurm-single-node.sh start DIR   writes DIR/slurm.conf and a munge key, starts munged, slurmctld
#                                    and slurmd, waits until the node is idle and prints the line that
#                                    exports SLURM_CONF for the Slurm commands
#   slurm-single-node.sh stop DIR    cancels the jobs left and stops every daemon started in DIR
#
# Ports: two free ones are picked at start (SLURM_SINGLE_NODE_PORT=P asks for P and P+1).
# SLURM_SINGLE_NODE_MAX_ARRAY_SIZE=N sets the cluster's MaxArraySize (10000 unless given), so that a
# table larger than one job array can be tried with a few runs.
set -eu

usage() {
    echo "usage: $0 start DIR | stop DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
command=$1
dir=$(realpath -m -- "$2")
conf=$dir/slurm.conf
export SLURM_CONF=$conf

# The pid of a daemon started here, or nothing: the pid file's process must still be that daemon and
# belong to this directory (a pid may have been given to another process since).
daemon_pid() {
    local name=$1 pidfile=$dir/run/$1.pid pid
    [ -f "$pidfile" ] || return 0
    pid=$(tr -dc '0-9' <"$pidfile")
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 0
    if tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "$conf" ||
        tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qF -- "--socket=$dir/munge/munge.sock"; then
        case $(tr '\0' '\n' <"/proc/$pid/cmdline" | head -n 1) in
        *"$name") echo "$pid" ;;
        esac
    fi
}

# Whether the process runs: an ended daemon may stay a zombie until the container's first process
# reaps it.
alive() {
    local state
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c 1) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Ends the process (TERM, then KILL after 10 s) and waits until it is gone.
end_process() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 200); do
        alive "$pid" || return 0
        sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
    while alive "$pid"; do sleep 0.05; done
}

# The step daemons of this cluster's jobs: their environment names this slurm.conf.
step_pids() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(cat "$p/comm" 2>/dev/null)" = slurmstepd ] || continue
        if tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF -- "SLURM_CONF=$conf"; then
            echo "${p#/proc/}"
        fi
    done
}

stop() {
    local pid jobs
    if [ -n "$(daemon_pid slurmctld)" ]; then
        # Jobs still queued or running are cancelled, so that no step outlives its daemon.
        jobs=$(squeue -h -o %A 2>/dev/null || true)
        if [ -n "$jobs" ]; then
            # shellcheck disable=SC2086
            scancel $jobs 2>/dev/null || true
            sleep 0.5
        fi
    fi
    for name in slurmd slurmctld; do
        pid=$(daemon_pid "$name")
        [ -z "$pid" ] || end_process "$pid"
        rm -f "$dir/run/$name.pid"
    done
    for pid in $(step_pids); do end_process "$pid"; done
    pid=$(daemon_pid munged)
    [ -z "$pid" ] || end_process "$pid"
    rm -f "$dir/run/munged.pid"
}

# Whether nothing listens on the port here (a connection is refused).
port_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Two free ports in a row.
free_ports() {
    local p
    if [ -n "${SLURM_SINGLE_NODE_PORT:-}" ]; then
        echo "$SLURM_SINGLE_NODE_PORT"
        return
    fi
    for _ in $(seq 200); do
        p=$((20000 + RANDOM % 30000))
        if port_free "$p" && port_free $((p + 1)); then
            echo "$p"
            return
        fi
    done
    echo "no free ports found" >&2
    exit 1
}

start() {
    local host port node state
    for program in munged slurmctld slurmd sinfo scancel squeue; do
        command -v "$program" >/dev/null || {
            echo "$program is not installed" >&2
            exit 1
        }
    done
    [ "$(id -u)" -eq 0 ] || {
        echo "the daemons must be started as root" >&2
        exit 1
    }
    stop
    mkdir -p "$dir/run" "$dir/log" "$dir/state" "$dir/spool" "$dir/munge"
    chmod 700 "$dir/munge"
    if [ ! -s "$dir/munge/munge.key" ]; then
        head -c 1024 /dev/urandom >"$dir/munge/munge.key"
        chmod 400 "$dir/munge/munge.key"
    fi
    munged --force --socket="$dir/munge/munge.sock" --key-file="$dir/munge/munge.key" \
        --pid-file="$dir/run/munged.pid" --log-file="$dir/log/munged.log" \
        --seed-file="$dir/munge/munged.seed"

    host=$(hostname -s)
    port=$(free_ports)
    # The node as slurmd sees this machine, without its boot time.
    node=$(slurmd -C | grep -m 1 '^NodeName=' | sed 's/ *UpTime=.*//')
    cat >"$conf" <<EOF
ClusterName=single
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.sock
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MaxArraySize=${SLURM_SINGLE_NODE_MAX_ARRAY_SIZE:-10000}
MaxJobCount=100000
SchedulerParameters=sched_interval=1
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=single Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
    slurmctld -f "$conf"
    slurmd -f "$conf"

    # Until the node is idle (at most 60 s).
    for _ in $(seq 600); do
        state=$(sinfo -h -N -o %T 2>/dev/null | head -n 1 || true)
        if [ "$state" = idle ]; then
            printf 'export SLURM_CONF=%q\n' "$conf"
            return 0
        fi
        sleep 0.1
    done
    echo "the node did not become idle; see $dir/log" >&2
    stop
    exit 1
}

case $command in
start) start ;;
stop) stop ;;
*) usage ;;
esac
