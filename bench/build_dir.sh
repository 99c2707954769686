# Sourced by the measuring scripts. `bench_build_dir DIR PROGRAM…` prints the build folder to
# measure — DIR when given, else build/ci when it holds the program, else build/dev — once each
# PROGRAM (a path inside it) is there; else it says which one is missing and fails.
bench_build_dir() {
  local root build program
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="${1:-}"
  shift
  if [[ -z "$build" ]]; then
    build="$root/build/ci"
    [[ -x "$build/src/penwright" ]] || build="$root/build/dev"
  fi
  build="$(cd "$build" && pwd)" || return 1
  for program in "$@"; do
    if [[ ! -x "$build/$program" ]]; then
      echo "$build/$program is missing (build the preset first)" >&2
      return 1
    fi
  done
  echo "$build"
}
