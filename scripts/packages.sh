# Debian packages the project needs, and a helper that installs the missing ones.
# Sourced by ./play, ./test and bench/run.

PLIMO_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config libbox2d-dev nlohmann-json3-dev libsqlite3-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core)
PLIMO_TEST_PACKAGES=(googletest libgtest-dev clang clang-format libclang-rt-14-dev xvfb xauth git)
PLIMO_BENCH_PACKAGES=(libbenchmark-dev)

# ensure_packages PKG... : installs those not installed yet (through sudo when not root). Says
# everything on standard error.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "plimo: installing ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    # apt-get and dpkg talk on standard output; the scripts' own output must stay clean.
    "${sudo[@]}" apt-get update -qq >&2 || echo "plimo: apt-get update failed; trying the install anyway" >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# jobs: parallel build jobs for this machine.
plimo_jobs() { nproc 2>/dev/null || echo 2; }
