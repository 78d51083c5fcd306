# shellcheck shell=bash
# SPDX-License-Identifier: EUPL-1.2
# The desktop session of the accessibility tests, sourced by scripts/a11y-test.sh and
# scripts/orca-test.sh: a virtual X display (Xvfb), a private D-Bus session bus, and the
# accessibility bus of at-spi2-core with its registry. Nothing of the machine's own
# display or buses is used; every process started here, and every one the script adds
# with `segui PID`, is ended on the way out, the last first, whatever happens.
#
# The sourcing script sets `nome` (its name, for messages) and `program` (the program's
# executable) before, then calls avvia_sessione; it may add to `log_sempre` the logs
# shown whenever the run fails, and to `log_servizi` those shown when the program was
# not started yet (`program_pid` empty). It works in the folder `dir`, removed at the end unless A11Y_TIENI is set.

: "${nome:?set by the sourcing script}"
python=/usr/bin/python3 # Debian's, for the gi bindings of the packages
launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd

fail() {
    echo "$nome: $*" >&2
    exit 1
}

started=$(date +%s%N)
dir=$(mktemp -d "/tmp/quadrix-$nome.XXXXXX")
pids=()
program_pid=
xvfb_pid=
log_sempre=(quadrix)
log_servizi=(xvfb bus launcher registry)

segui() { pids+=("$@"); }

# Ends what was started, the last first: SIGTERM, then SIGKILL after 2 s.
finish() {
    local rc=$?
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 1 20); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
        wait "$pid" 2>/dev/null || true
    done
    if [[ $rc -ne 0 ]]; then
        # The services' logs only when they did not come up; the program's always.
        local logs=("${log_sempre[@]}")
        [[ -n $program_pid ]] || logs+=("${log_servizi[@]}")
        for log in "${logs[@]}"; do
            if [[ -s $dir/$log.log ]]; then
                echo "$nome: last lines of $log.log:" >&2
                tail -n 20 "$dir/$log.log" >&2
            fi
        done
        echo "$nome: FAILED" >&2
    fi
    if [[ -n ${A11Y_TIENI:-} ]]; then
        echo "$nome: its folder is kept: $dir" >&2
    else
        rm -rf "$dir"
    fi
    exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq 1 "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
alive() { kill -0 "$1" 2>/dev/null; }
nonempty() { [[ -s $1 ]]; }

# Checks the tools of the session, then starts it: DISPLAY, DBUS_SESSION_BUS_ADDRESS and
# AT_SPI_BUS_ADDRESS are exported for what follows.
avvia_sessione() {
    local tool
    for tool in Xvfb dbus-daemon dbus-send xdotool "$python" "$launcher" "$registry"; do
        command -v "$tool" >/dev/null || fail "$tool missing (scripts/install-deps.sh installs it)"
    done
    "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
        fail "the AT-SPI bindings for Python are missing (gir1.2-atspi-2.0, python3-gi)"

    # Everything below talks only to what is started here.
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/home/.config
    export XDG_CACHE_HOME=$dir/home/.cache GSETTINGS_BACKEND=memory
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 0700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER

    # A display far from the usual :0 and :99 (another program on the machine that takes
    # one of those by number must not find ours); the X server writes its number when it
    # is ready. A number taken meanwhile makes it exit: the next one is tried.
    xvfb_ready() { nonempty "$dir/display" || ! alive "$xvfb_pid"; }
    local n
    for _ in $(seq 1 10); do
        n=$((300 + RANDOM % 600))
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" \
            >"$dir/xvfb.log" 2>&1 &
        xvfb_pid=$!
        wait_for 50 xvfb_ready || true
        if nonempty "$dir/display"; then
            segui "$xvfb_pid"
            break
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    done
    nonempty "$dir/display" || fail "Xvfb did not start"
    DISPLAY=:$(head -n 1 "$dir/display")
    export DISPLAY

    # A session bus of our own, with no services to start on demand: everything on it is
    # started here.
    cat >"$dir/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    dbus-daemon --config-file="$dir/session.conf" --nofork --print-address=3 3>"$dir/address" \
        >"$dir/bus.log" 2>&1 &
    segui $!
    wait_for 50 nonempty "$dir/address" || fail "the D-Bus session bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/address")
    export DBUS_SESSION_BUS_ADDRESS

    # The accessibility bus: the launcher owns org.a11y.Bus on the session bus and runs
    # the accessibility bus's daemon; --a11y=1 says accessibility is on.
    "$launcher" --launch-immediately --a11y=1 >"$dir/launcher.log" 2>&1 &
    local launcher_pid=$!
    segui "$launcher_pid"
    a11y_address() {
        dbus-send --session --print-reply=literal --reply-timeout=1000 --dest=org.a11y.Bus \
            /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ' >"$dir/a11y-address" &&
            nonempty "$dir/a11y-address"
    }
    wait_for 50 a11y_address || fail "the accessibility bus launcher did not answer"
    AT_SPI_BUS_ADDRESS=$(head -n 1 "$dir/a11y-address")
    export AT_SPI_BUS_ADDRESS
    # The launcher's children (the accessibility bus's daemon) are ended with it.
    local child
    for child in $(ps -o pid= --ppid "$launcher_pid"); do segui "$child"; done

    # The registry, which would otherwise be started on demand by the bus, out of reach.
    "$registry" >"$dir/registry.log" 2>&1 &
    segui $!
    registry_up() {
        dbus-send --bus="$AT_SPI_BUS_ADDRESS" --print-reply=literal --reply-timeout=1000 \
            --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.a11y.atspi.Registry 2>/dev/null | grep -q true
    }
    wait_for 50 registry_up || fail "the AT-SPI registry did not start"
}

# Starts the program on the session, with accessibility on although no screen reader may
# run, and no installed data: it reads the build's own, beside the executable. Qt asks
# the launcher for the accessibility bus: given AT_SPI_BUS_ADDRESS it connects but never
# registers with the registry, and stays out of the tree. Sets program_pid.
avvia_programma() {
    : "${program:?set by the sourcing script}"
    mkdir -p "$dir/share"
    env -u AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_DATA_DIRS=$dir/share LC_ALL=C.UTF-8 \
        "$program" "$@" >"$dir/quadrix.log" 2>&1 &
    program_pid=$!
    segui "$program_pid"
}

# A small list for the list window: a valid code, a wrong one, a valid one with a note.
scrivi_elenco() {
    printf '%s\n' codice_fiscale\;cognome RSSMRA80A01H501U\;Rossi RSSMRA80A01H501X\;Errato \
        RSSMRA80A01M435L\;Nuovo >"$1"
}

tempo_trascorso() {
    local elapsed=$((($(date +%s%N) - started) / 100000000))
    echo "$((elapsed / 10)).$((elapsed % 10)) s"
}
