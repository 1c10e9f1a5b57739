# Shared by tools/bench/run-benchmarks and tools/bench/run-scale (sourced):
# the build measured, the throwaway machines, the recorder registered as the
# default application for PDF files, the private Xvfb and the instruction
# counts. Sets build, measure, bare, work and program_dir.
#
# ORLIX_BENCH_BUILD names the build folder measured: by default the Debian
# package's tree (build/package, Debian's flags and immediate binding, as
# `./run package` builds it), the programs a user gets.

build=${ORLIX_BENCH_BUILD:-build/package}
counts=${ORLIX_BENCH_COUNTS:-1}
profiles=${ORLIX_BENCH_PROFILES:-}
measure=$build/tools/bench/orlix_bench_measure
bare=$build/tools/bench/orlix_bench_bare_dialog
recorder=$build/tools/bench/orlix_bench_recorder
program_dir="opt/Orlix Software/Orlix Manual/Launcher"

for tool in "$measure" "$bare" "$recorder"; do
  if [ ! -x "$tool" ]; then
    echo "$tool is missing: build $build first (./run package builds build/package)." >&2
    exit 1
  fi
done
if grep -aq '@Global\\ORLIX Manual Launcher$' /proc/net/unix 2>/dev/null; then
  echo "Another launcher runs on this machine; stop it first." >&2
  exit 1
fi
if [ "$counts" != 0 ] && ! command -v valgrind >/dev/null; then
  echo "valgrind is missing; ORLIX_BENCH_COUNTS=0 leaves out the counts." >&2
  exit 1
fi
[ -n "$profiles" ] && mkdir -p "$profiles"

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
work=$(mktemp -d)
xvfb_pid=""
bench_cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap bench_cleanup EXIT

category_keys=(opeg useg netg admg navg cp_online cp_opeg cp_ginfo cp_useg cp_netg)

# The folder of one product's category in the manual language, under the
# manual base of a machine.
manual_folder() {
  local root=$1 product=$2 category=$3 key
  printf -v key 'Product %04d' "$product"
  echo "$root/opt/Orlix Software/Orlix Manual/$key/${category_keys[$category]}/EN"
}

# A machine with the installed program and the given products.
make_machine() {
  local root=$1 products=$2 categories=$3
  cmake --install "$build" --prefix "$root/opt" >/dev/null
  local store="$root/etc/opt/ORLIX/ORLIX Manual Launcher"
  local base="$root/opt/Orlix Software/Orlix Manual"
  local p c key folders=()
  for ((p = 0; p < products; p++)); do
    printf -v key 'Product %04d' "$p"
    folders+=("$store/$key")
    for ((c = 0; c < categories; c++)); do
      folders+=("$base/$key/${category_keys[$c]}/EN")
    done
  done
  printf '%s\0' "${folders[@]}" | xargs -0 mkdir -p
  for ((p = 0; p < products; p++)); do
    printf -v key 'Product %04d' "$p"
    for ((c = 0; c < categories; c++)); do
      local folder="$base/$key/${category_keys[$c]}/EN"
      printf '<?xml version="1.0"?><ManualInfo><DeviceID>D</DeviceID><DriverName>N</DriverName><ManualType>OG</ManualType><Language>EN</Language><FileName>manual.pdf</FileName></ManualInfo>\n' >"$folder/MANUINFO.XML"
      printf '%%PDF-1.4\n%%%%EOF\n' >"$folder/manual.pdf"
    done
  done
}

# The recorder (recorder.c) as the default application for PDF files: each
# start appends its time and argument to $work/opened.
register_recorder() {
  mkdir -p "$work/xdg/data/applications" "$work/xdg/config" "$work/xdg/dirs" "$work/runtime"
  chmod 700 "$work/runtime"
  ln -s /usr/share/mime "$work/xdg/dirs/mime"
  cat >"$work/xdg/data/applications/recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Recorder
Exec="$(cd "$(dirname "$recorder")" && pwd)/$(basename "$recorder")" %f
MimeType=application/pdf;
DESKTOP
  printf '[Default Applications]\napplication/pdf=recorder.desktop\n' >"$work/xdg/config/mimeapps.list"
  export ORLIX_BENCH_VIEWER_LOG="$work/opened"
}

# The recorder's starts so far.
viewer_starts() { wc -l <"$ORLIX_BENCH_VIEWER_LOG" 2>/dev/null || echo 0; }

# A private Xvfb: only holders of its cookie reach it. Without -noreset it
# resets after each run's last client, re-reading the cookie, and a client
# connecting meanwhile may wait for ever; the next run would pay the reset.
# Then the session a desktop gives: its language (English: the user's
# en_US.UTF-8 where the machine has it, else C.UTF-8, which the launcher
# shows in English too), no session bus, the XDG folders of the machine.
start_session() {
  local cookie number
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY="$work/Xauthority"
  xauth -q add :0 . "$cookie" 2>/dev/null
  mkfifo "$work/display"
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if ! read -r -t 20 number <"$work/display" || [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  xauth -q add ":$number" . "$cookie"
  export DISPLAY=":$number" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled:
  export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/xdg/data"
  export XDG_CONFIG_HOME="$work/xdg/config" XDG_DATA_DIRS="$work/xdg/dirs:/usr/share"
  export XDG_CONFIG_DIRS="$work/xdg/config"
  unset LC_ALL LC_MESSAGES LANGUAGE
  if locale -a 2>/dev/null | grep -qix 'en_US\.utf-\?8'; then
    export LANG=en_US.UTF-8
  else
    export LANG=C.UTF-8
  fi
}

launcher() { echo "$1/$program_dir/orlix-manuals"; }

# Instructions of one run: to the first paint having reached the X server
# (callgrind dumps right after the round trip that ends it) or, for a run
# that paints nothing, of the whole run. Children (the recorder) are not
# counted.
instructions() {
  local name=$1
  shift
  [ "$counts" = 0 ] && { echo 0; return; }
  local out="$work/callgrind.$name" assignments=()
  while [[ $1 == *=* ]]; do
    assignments+=("$1")
    shift
  done
  env "${assignments[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" \
    --dump-after='QGuiApplication::sync*' "$@" >/dev/null 2>&1
  [ -n "$profiles" ] && cp "$out"* "$profiles/"
  if [ -e "$out.1" ]; then
    awk '/^totals:/ { print $2 }' "$out.1"
  else
    awk '/^totals:/ { print $2 }' "$out"
  fi
}

# The last line of a table: where it ran (taskset may pin it to a few of the
# machine's cores) and the load around it.
print_machine_load() {
  echo "$(nproc) of $(nproc --all) cores; load average at the start: $load_at_start, at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
}
