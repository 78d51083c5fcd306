#!/usr/bin/env bash
# SPDX-License-Identifier: EUPL-1.2
# Prints the card for real: starts a CUPS daemon of its own (own configuration,
# spool and socket, nothing of the system's CUPS is used or changed), and runs the
# printing test program against it twice:
#   1. with no queue at all: both print commands must say "Nessuna stampante
#      installata!" before anything else;
#   2. with a cups-pdf queue that refuses jobs (cupsreject): CUPS's refusal must
#      reach the error dialog as a printing error, and no page comes out;
#   3. with the same queue accepting jobs: the job goes through CUPS to cups-pdf,
#      and the test checks the PDF that comes out (one page, A4, the card where the
#      target rectangle puts it).
# Needs root (cups-pdf runs only as root) and the packages of scripts/packages.txt.
# Usage: scripts/cups-test.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
test_bin=$build/tests/ui_stampa_qtest

if [[ $(id -u) -ne 0 ]]; then
    echo "cups-test: needs root (cupsd and the cups-pdf backend); skipped" >&2
    exit 0
fi
[[ -x $test_bin ]] || { echo "cups-test: $test_bin not built" >&2; exit 1; }

queue=quadrix_pdf_$$
dir=$(mktemp -d /tmp/quadrix-cups.XXXXXX)
# The filters run as lp and must reach the spool and the output folder.
chmod 0755 "$dir"
mkdir -p "$dir"/{spool,tmp,cache,state,log,pdf,ppd}
chown root:lp "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state"
chmod 0770 "$dir/spool" "$dir/tmp" "$dir/cache"
chmod 0755 "$dir/state"
chmod 0777 "$dir/pdf"
socket=$dir/cups.sock
# cups-pdf reads cups-pdf-<name>.conf for the device cups-pdf:/<name>, from /etc/cups.
pdfconf=/etc/cups/cups-pdf-$queue.conf
cupsd_pid=

finish() {
    local rc=$?
    if [[ -n $cupsd_pid ]]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    if [[ $rc -ne 0 ]]; then
        echo "cups-test: failed; the daemon's log:" >&2
        tail -n 60 "$dir/log/error_log" 2>/dev/null >&2 || true
    fi
    rm -f "$pdfconf"
    rm -rf "$dir"
    exit "$rc"
}
trap finish EXIT

cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
SystemGroup root
FileDevice No
EOF
cat >"$dir/cupsd.conf" <<EOF
LogLevel info
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
mkdir -p /etc/cups
cat >"$pdfconf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/spool-pdf
Log $dir/log
TitlePref 1
Grp root
EOF
cp "$pdfconf" "$dir/"

export CUPS_SERVER=$socket
# No user settings of the machine may choose another printer for the tests.
export CUPS_USER=root HOME=$dir LPDEST= PRINTER=
unset LPDEST PRINTER

/usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 1 100); do
    [[ -S $socket ]] && lpstat -r >/dev/null 2>&1 && break
    kill -0 "$cupsd_pid" 2>/dev/null || { echo "cups-test: cupsd did not start" >&2; exit 1; }
    sleep 0.1
done
lpstat -r | grep -q "is running" || { echo "cups-test: cupsd does not answer" >&2; exit 1; }

export QT_QPA_PLATFORM=offscreen
echo "cups-test: no printer"
QUADRIX_CUPS_NESSUNA=1 "$test_bin" stampaReale_nessunaStampante

lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    -o PageSize=A4
lpadmin -d "$queue"
cupsreject -r "no jobs for the test" "$queue"
echo "cups-test: printing on $queue, which refuses jobs"
QUADRIX_CUPS_PDF="$dir/pdf" QUADRIX_CUPS_RIFIUTA="$queue" "$test_bin" stampaReale_rifiutata
cupsaccept "$queue"
echo "cups-test: printing on $queue"
QUADRIX_CUPS_PDF="$dir/pdf" QUADRIX_CUPS_CODA="$queue" "$test_bin" stampaReale_pdf
echo "cups-test: passed"
