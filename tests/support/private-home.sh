# Sourced by the test desktops' session scripts: a home, XDG folders and a 0700 runtime folder
# of the session's own under SCRATCH, never the user's, and nothing of the caller's desktop
# (its buses, displays, accessibility switches) left in the environment.
#
#   private_home SCRATCH
private_home() {
  local scratch=$1
  export HOME=$scratch/home
  export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
  export XDG_RUNTIME_DIR=$scratch/run
  # Without this the accessibility launcher would persist its switch into the user's dconf.
  export GSETTINGS_BACKEND=memory
  unset DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
  unset DISPLAY SWAYSOCK NO_AT_BRIDGE GTK_A11Y SESSION_MANAGER XAUTHORITY
  mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
}
