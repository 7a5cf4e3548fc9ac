# Sourced by scripts/test and scripts/run: makes sure the Debian packages the build and the tests need are installed
# (Chromium, its WebDriver and selenium drive the desktop host's live view in the browser test).
# As root it installs exactly the missing ones; otherwise it prints the apt-get line and stops.
QOR_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    rapidjson-dev libpugixml-dev libcurl4-openssl-dev libssl-dev
    zlib1g-dev libminizip-dev libpng-dev libcpp-httplib-dev
    libfreetype-dev fonts-ipafont-gothic
    chromium chromium-driver python3-selenium
)
# scripts/fuzz adds these: clang and its runtimes (libFuzzer, the sanitizers).
QOR_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

qor_missing_packages() {
    local pkg status
    for pkg in "${QOR_PACKAGES[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || echo "$pkg"
    done
}

qor_setup() {
    local missing
    mapfile -t missing < <(qor_missing_packages)
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "These packages are needed to build and are not installed: ${missing[*]}" >&2
        echo "Install them as root with:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

qor_jobs() { echo "${QOR_JOBS:-$(nproc 2>/dev/null || echo 4)}"; }
