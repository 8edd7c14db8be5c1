/*
 * Holds the Python program that the LibreOffice service runs as its helper, returned as one raw
 * string. The program has two modes chosen by its arguments. Given soffice, profile and pipe, it
 * starts one headless LibreOffice, connects over UNO, then converts one JSON request per stdin
 * line and answers each on stdout. With "serve" first, it detaches into a per-user background
 * service that takes one request per connection on a Unix socket. Both modes share connect and
 * convert, and both report ready only after LibreOffice accepted the bridge.
 */
#include "platform/LibreOfficeService.h"

namespace kalvio {

// The helper that keeps one LibreOffice running for the service: Debian's Python with its UNO
// bridge starts a headless LibreOffice on a private pipe and converts documents on request, one
// JSON object per line in and out. It never runs macros and never asks anything (documents that
// would need an answer, such as a password, fail instead).
const char* LibreOfficeService::helperScript()
{
    // Exit statuses: 3 when uno cannot be imported (the answer carries noUno), 1 when LibreOffice
    // ends before the bridge connects, 2 when a request fails and LibreOffice is gone (the answer
    // carries ended), and 0 when stdin closes or the service stops. connect retries every 50 ms.
    // In serve mode the parent of the fork exits at once, and umask 0o177 leaves the socket usable
    // only by its owner. The peer's uid from SO_PEERCRED must equal the helper's. The inode taken
    // at bind shows whether the socket at path is still this service's before it is removed.
    return R"PY(import json
import subprocess
import sys
import time


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


try:
    import uno
    from com.sun.star.beans import PropertyValue
except Exception as e:  # python3-uno is missing
    reply({"ok": False, "noUno": True, "error": str(e)})
    sys.exit(3)


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(office, pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        if office.poll() is not None:
            raise RuntimeError("LibreOffice ended while starting (status %d)" % office.returncode)
        try:
            ctx = resolver.resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")
            return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        except Exception:
            time.sleep(0.05)


def convert(desktop, req):
    load = (prop("Hidden", True), prop("ReadOnly", True), prop("MacroExecutionMode", 0),
            prop("UpdateDocMode", 0), prop("Silent", True))
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(req["input"]), "_blank", 0, load)
    if doc is None:
        return {"ok": False, "error": "LibreOffice could not open the file"}
    try:
        store = [prop("FilterName", req["filter"]), prop("Overwrite", True)]
        if req.get("allSlides"):
            data = (prop("ExportHiddenSlides", True), prop("ExportNotesPages", False))
            store.append(prop("FilterData", uno.Any("[]com.sun.star.beans.PropertyValue", data)))
        uno.invoke(doc, "storeToURL", (uno.systemPathToFileUrl(req["output"]), tuple(store)))
    finally:
        try:
            doc.close(True)
        except Exception:
            pass
    return {"ok": True}


def serve(soffice, profile, pipe, path, idle):
    # The service of one user, shared by the window and the commands: it leaves the session of
    # whoever started it (so it outlives that program), listens on `path` in the user's private
    # runtime folder, serves one request per connection, one connection at a time, and ends after
    # `idle` seconds without a request. Only the user's own programs are served.
    import os
    import socket
    import struct
    if os.fork() > 0:
        os._exit(0)
    os.setsid()
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    old = os.umask(0o177)
    try:
        listener.bind(path)
    finally:
        os.umask(old)
    listener.listen(16)
    mine = os.stat(path).st_ino
    office = subprocess.Popen([soffice, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                               "--nofirststartwizard", "-env:UserInstallation=" + profile,
                               "--accept=pipe,name=" + pipe + ";urp;"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = None
    try:
        try:
            desktop = connect(office, pipe)
        except Exception as e:
            reply({"ok": False, "error": str(e)})
            return 1
        reply({"ok": True, "ready": True, "pid": os.getpid()})
        null = os.open(os.devnull, os.O_RDWR)
        os.dup2(null, 0)
        os.dup2(null, 1)
        # Woken now and then to see whether it is still wanted: idle too long, or its socket
        # gone (the runtime folder removed at the end of the session).
        listener.settimeout(min(idle, 2.0))
        last = time.monotonic()
        while office.poll() is None:
            try:
                conn, _ = listener.accept()
            except socket.timeout:
                try:
                    present = os.stat(path).st_ino == mine
                except OSError:
                    present = False
                if not present or time.monotonic() - last >= idle:
                    break
                continue
            last = time.monotonic()
            with conn:
                conn.settimeout(None)
                creds = conn.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
                if struct.unpack("3i", creds)[1] != os.getuid():
                    continue
                stream = conn.makefile("rwb")
                line = stream.readline()
                if not line.strip():
                    continue
                try:
                    answer = convert(desktop, json.loads(line))
                except Exception as e:
                    alive = office.poll() is None
                    answer = {"ok": False, "error": (str(e) or e.__class__.__name__).splitlines()[0], "ended": not alive}
                try:
                    stream.write((json.dumps(answer) + "\n").encode())
                    stream.flush()
                except OSError:
                    pass
            last = time.monotonic()
        return 0
    finally:
        # The name goes first, so that a new request starts a new service rather than wait here.
        try:
            if os.stat(path).st_ino == mine:
                os.unlink(path)
        except OSError:
            pass
        listener.close()
        if desktop is not None:
            try:
                desktop.terminate()
            except Exception:
                pass
        try:
            office.wait(10)
        except Exception:
            office.kill()


def main():
    if sys.argv[1] == "serve":
        return serve(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], float(sys.argv[6]))
    soffice, profile, pipe = sys.argv[1], sys.argv[2], sys.argv[3]
    office = subprocess.Popen([soffice, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                               "--nofirststartwizard", "-env:UserInstallation=" + profile,
                               "--accept=pipe,name=" + pipe + ";urp;"],
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = None
    try:
        try:
            desktop = connect(office, pipe)
        except Exception as e:
            reply({"ok": False, "error": str(e)})
            return 1
        reply({"ok": True, "ready": True})
        for line in sys.stdin:
            if not line.strip():
                continue
            try:
                reply(convert(desktop, json.loads(line)))
            except Exception as e:
                if "disposed" in (type(e).__name__ + str(e)).lower():
                    # The bridge went with LibreOffice: give its end a moment to be seen.
                    try:
                        office.wait(10)
                    except Exception:
                        pass
                alive = office.poll() is None
                reply({"ok": False, "error": (str(e) or e.__class__.__name__).splitlines()[0], "ended": not alive})
                if not alive:
                    return 2
        return 0
    finally:
        if desktop is not None:
            try:
                desktop.terminate()
            except Exception:
                pass
        try:
            office.wait(10)
        except Exception:
            office.kill()


sys.exit(main())
)PY";
}

} // namespace kalvio
