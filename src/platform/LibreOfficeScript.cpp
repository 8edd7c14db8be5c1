#include "platform/LibreOfficeService.h"

namespace kalvio {

// The helper that keeps one LibreOffice running for the service: Debian's Python with its UNO
// bridge starts a headless LibreOffice on a private pipe and converts documents on request, one
// JSON object per line in and out. It never runs macros and never asks anything (documents that
// would need an answer, such as a password, fail instead).
const char* LibreOfficeService::helperScript()
{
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


def main():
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
