# Sourced by the measuring scripts: `bench_build_dir [DIR]` prints the build folder to measure,
# DIR when given, else build/ci when it holds the program, else build/dev.
bench_build_dir() {
  local root build
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="${1:-}"
  if [[ -z "$build" ]]; then
    build="$root/build/ci"
    [[ -x "$build/src/penwright" ]] || build="$root/build/dev"
  fi
  (cd "$build" && pwd)
}
