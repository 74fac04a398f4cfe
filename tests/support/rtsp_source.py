#!/usr/bin/python3
# rtsp_source.py PORT PATHS [USER PASSWORD]
#
# A stand-in for a shop's video recorder in tests and the local run: an RTSP server on
# 127.0.0.1 (PORT 0: any free port) that serves a live test picture, as JPEG over RTP, at each
# of the comma-separated PATHS (an address's query is ignored, so a playback address with its
# start and end times finds its path). With USER and PASSWORD it asks for Basic authentication.
# It prints "ready <port>" once it listens and serves until it is killed.
#
# Run it with the Debian python (/usr/bin/python3), which has the GStreamer bindings.
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402

# I420 first: jpegenc offers other formats too, and without the choice made here DESCRIBE
# answers 503.
PIPELINE = (
    "( videotestsrc is-live=true pattern=ball "
    "! video/x-raw,format=I420,width=320,height=240,framerate=10/1 "
    "! jpegenc quality=60 ! rtpjpegpay name=pay0 pt=26 )"
)


def main(argv):
    if len(argv) not in (3, 5):
        sys.stderr.write("usage: rtsp_source.py PORT PATHS [USER PASSWORD]\n")
        return 2
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(argv[1])

    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(PIPELINE)
    factory.set_shared(False)

    if len(argv) == 5:
        auth = GstRtspServer.RTSPAuth()
        token = GstRtspServer.RTSPToken()
        token.set_string("media.factory.role", "viewer")
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(argv[3], argv[4]), token)
        server.set_auth(auth)
        permissions = GstRtspServer.RTSPPermissions()
        permissions.add_role_from_structure(
            Gst.Structure.new_from_string("viewer, media.factory.access=(boolean)true, "
                                          "media.factory.construct=(boolean)true"))
        factory.set_permissions(permissions)

    mounts = server.get_mount_points()
    for path in argv[2].split(","):
        if path:
            mounts.add_factory(path, factory)

    if server.attach(None) == 0:
        sys.stderr.write("rtsp_source: cannot listen on 127.0.0.1:%s\n" % argv[1])
        return 1
    print("ready %d" % server.get_bound_port(), flush=True)

    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, loop.quit)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
