#!/usr/bin/env bash
# Gives a command its own D-Bus session with the accessibility bus running and
# no screen reader on, as a desktop session has it; the command switches the
# screen reader on when it likes.   run-in-session.sh COMMAND [ARGS...]
set -euo pipefail
exec dbus-run-session -- bash -c '
  for flag in IsEnabled ScreenReaderEnabled; do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:$flag \
      variant:boolean:false >/dev/null
  done
  exec "$@"' run-in-session "$@"
