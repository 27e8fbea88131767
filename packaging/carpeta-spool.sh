#!/bin/sh
# The modem-log hook's spool folder: root's, of the dial-up group "dip", which may read the log,
# delete it after the meter's pass and switch the logging off; setgid, so that the log the hook
# creates there belongs to that group too.
set -e
getent group dip >/dev/null || addgroup --system dip
install -d -o root -g dip -m 2770 /var/spool/brivalon
