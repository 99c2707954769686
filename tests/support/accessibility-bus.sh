# Sourced by the test desktops' session scripts, inside their private session bus: brings up
# the accessibility (AT-SPI) bus there and switches accessibility on for every toolkit started
# afterwards. Exits the script (status 1, the launcher's complaints printed) when it cannot.

# The first GetAddress call activates the bus launcher and waits until the bus is up.
address=""
for _ in $(seq 20); do
  if address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress 2>"$XDG_RUNTIME_DIR/a11y.log"); then
    break
  fi
  address=""
  sleep 0.1
done
if [[ -z "$address" ]]; then
  echo "session.sh: the accessibility bus (at-spi-bus-launcher) did not start:" >&2
  cat "$XDG_RUNTIME_DIR/a11y.log" >&2
  exit 1
fi
# Toolkits read this at start-up; only a session that says "on" gets accessible apps.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
