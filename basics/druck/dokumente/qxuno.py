#!/usr/bin/env python3
"""Office bridge of the document correspondence (installed as QXUNO.PY beside
the program).  It connects to a running LibreOffice that accepts UNO
connections on a named pipe and makes or merges one document:

  QXUNO.PY <pipe> PRUEFEN
      exit 0 when an office instance answers on the pipe.
  QXUNO.PY <pipe> NEU <mode> <template url or ""> <target url> <filter> {name value}...
      a new text document from the template (an empty one without), its
      fields filled, stored under the target url with the filter.
  QXUNO.PY <pipe> TABELLE <target url>
      a new empty spreadsheet stored as "MS Excel 97".
  QXUNO.PY <pipe> MERGE <mode> <file url> {name value}...
      an existing document's fields filled, stored over it as "MS Word 97".

Fields: every user field whose master's instance name equals, in upper case,
"com.sun.star.text.FieldMaster.User." + name gets the value of the first
pair of that name; mode "WORD" also sets the document's user-defined
properties of those names (made when missing).  Then all fields are updated.

Exit codes: 0 done, 2 no office instance (or no UNO bridge) to work with,
3 wrong call, 1 any other failure (told on the error output).  Every wait is
bounded: the whole run ends after two minutes at the latest.
"""
import signal
import sys

USER = "com.sun.star.text.FieldMaster.User."


def prop(name, value):
    from com.sun.star.beans import PropertyValue
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe):
    import uno
    from com.sun.star.connection import NoConnectException
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    try:
        ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
    except NoConnectException:
        return None
    return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)


def pairs(args):
    out = []
    for i in range(0, len(args) - 1, 2):
        out.append((USER + args[i].strip(), args[i + 1].strip() or " "))
    return out


def fill(doc, felder, mode):
    fields = doc.getTextFields()
    enum = fields.createEnumeration()
    while enum.hasMoreElements():
        field = enum.nextElement()
        try:
            master = field.TextFieldMaster
            name = master.InstanceName
        except Exception:
            continue  # not a field with a master of its own
        for inst, value in felder:
            if inst.upper() == name.upper():
                master.Content = value
                break
    if mode == "WORD":
        props = doc.DocumentProperties.UserDefinedProperties
        for inst, value in felder:
            name = inst[len(USER):]
            if props.getPropertySetInfo().hasPropertyByName(name):
                props.setPropertyValue(name, value)
            else:
                props.addProperty(name, 128, value)
    fields.refresh()


def main(argv):
    if len(argv) < 3:
        return 3
    try:
        import uno  # noqa: F401
    except ImportError:
        return 2
    pipe, op, rest = argv[1], argv[2], argv[3:]
    desktop = connect(pipe)
    if desktop is None:
        return 2
    if op == "PRUEFEN":
        return 0
    hidden = (prop("Hidden", True),)
    if op == "NEU" and len(rest) >= 4:
        mode, vorlage, ziel, filt = rest[:4]
        quelle = vorlage if vorlage else "private:factory/swriter"
        doc = desktop.loadComponentFromURL(quelle, "_blank", 0, hidden)
        try:
            fill(doc, pairs(rest[4:]), mode)
            doc.storeAsURL(ziel, (prop("FilterName", filt),))
        finally:
            doc.close(True)
        return 0
    if op == "TABELLE" and len(rest) >= 1:
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, hidden)
        try:
            doc.storeAsURL(rest[0], (prop("FilterName", "MS Excel 97"),))
        finally:
            doc.close(True)
        return 0
    if op == "MERGE" and len(rest) >= 2:
        mode, datei = rest[:2]
        doc = desktop.loadComponentFromURL(datei, "_blank", 0, hidden)
        try:
            fill(doc, pairs(rest[2:]), mode)
            doc.storeAsURL(datei, (prop("FilterName", "MS Word 97"),))
        finally:
            doc.close(True)
        return 0
    return 3


if __name__ == "__main__":
    signal.alarm(120)
    try:
        sys.exit(main(sys.argv))
    except SystemExit:
        raise
    except Exception as e:  # the suite's own errors
        sys.stderr.write("QXUNO: %s\n" % e)
        sys.exit(1)
