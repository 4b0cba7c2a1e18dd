"""What the checkers of the game's packaged text files share.

A checker reads its file as the game does (UTF-8, no byte order mark, line
feeds only) and counts the faults it finds, printing each one as it goes.
"""
import os


class Faults:
    def __init__(self, indent=""):
        self.found = []
        self.indent = indent

    def __call__(self, msg):
        self.found.append(msg)
        print(self.indent + "FAULT: " + msg)

    def __len__(self):
        return len(self.found)


def read_packaged(args, name, fault):
    """The text of the file named in args[0], or else assets/text/NAME beside
    tools/; None (with the fault printed) when it is not UTF-8."""
    here = os.path.dirname(os.path.abspath(__file__))
    path = args[0] if args else os.path.join(here, "..", "assets", "text",
                                             name)
    raw = open(path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        fault("not UTF-8: %s" % e)
        return None
    if text.startswith("\ufeff"):
        fault("byte order mark at start")
    if "\r" in text:
        fault("carriage return in file")
    return text
