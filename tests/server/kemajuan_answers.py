"""Answers as the game sends them to a classroom server's /kemajuan/<key>/<id>, for the teacher's view's
test and benchmark."""

import json
import random
import urllib.parse
import urllib.request

_random = random.Random(7)


def key_of(name):
    """A name as a key of the server, as the game writes it."""
    return "".join("%%%02X" % ord(c) if c in "%.$#[]/" else c for c in name)


def answer(time_s, game, asked, given, level=1, millis=1500):
    """(id, text) of one answer: `asked` the denomination asked, `given` the one a wrong answer gave
    (None when right)."""
    text = "%d;%s;%d;%d;%d;%d;%s;mudah:Uang;%s" % (time_s, game, level, 0 if given else 1, millis, asked,
                                                    given or "", "Rp%d" % given if given else "")
    return "%013d-%016x" % (time_s * 1000, _random.getrandbits(64)), text


def patch_answers(base, name, answers, secret=None):
    """Sends the answers of one child in one PATCH, as the game does (without the secret unless given)."""
    body = json.dumps(dict(answers)).encode()
    auth = "?auth=" + secret if secret else ""
    request = urllib.request.Request(base + "kemajuan/" + urllib.parse.quote(key_of(name), safe="") + ".json" +
                                     auth, data=body, method="PATCH")
    with urllib.request.urlopen(request, timeout=120) as reply:
        assert reply.status == 200, reply.status

