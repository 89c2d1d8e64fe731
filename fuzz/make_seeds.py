#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz corpus (fuzz/corpus/TARGET/seed-*).

Each hostile input that once took the app down is among them, so that every test run replays
it. Inputs that tools/fuzz.sh adds keep their own names."""
import json
import os
import plistlib
from plistlib import UID

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, "seed-" + name), "wb") as f:
        f.write(data)


def archive(class_name, fields, extra_objects=()):
    """A keyed archive whose root has `fields` (key -> UID into the objects that follow)."""
    objects = ["$null"]
    root = {}
    objects.append(root)
    for obj in extra_objects:
        objects.append(obj)
    objects.append({"$classname": class_name, "$classes": [class_name, "NSObject"]})
    class_uid = len(objects) - 1
    root["$class"] = UID(class_uid)
    for key, uid in fields.items():
        root[key] = UID(uid)
    top = {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID(1)},
           "$objects": objects}
    return plistlib.dumps(top, fmt=plistlib.FMT_BINARY, sort_keys=False)


def keyed_archive():
    # A session as the app writes it.
    write("keyed_archive", "session", archive(
        "UserInfo", {"user_name": 2, "token": 3, "nick_name": 4},
        ["13800138000", "tk-1", "小王"]))
    # A root key in UTF-16 holding U+0000: the property-list library aborted on it.
    write("keyed_archive", "nul-utf16-key", archive("UserInfo", {"é\0x": 2}, ["v"]))
    # A value with U+0000 in it, in both string forms.
    write("keyed_archive", "nul-ascii-value", archive("UserInfo", {"token": 2}, ["TOK\0EN"]))
    write("keyed_archive", "nul-utf16-value", archive("UserInfo", {"token": 2}, ["令\0牌"]))
    # A start-up record with a long consult list (read item by item, it took seconds).
    objects = []
    base = 2
    for i in range(3000):
        objects.append("id-%d" % i)
    objects.append({"NS.objects": [UID(base + i) for i in range(3000)], "$class": UID(0)})
    list_uid = base + 3000
    objects.append({"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]})
    array_class = base + 3001
    objects[3000]["$class"] = UID(array_class)
    write("keyed_archive", "long-list", archive("StartPage", {"consult": list_uid}, objects))
    # A list nested 600 deep, past the reader's limit.
    objects = []
    depth = 600
    for level in range(depth):
        inner = [UID(base + level + 1)] if level + 1 < depth else []
        objects.append({"NS.objects": inner, "$class": UID(base + depth)})
    objects.append({"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]})
    write("keyed_archive", "deep-list", archive("StartPage", {"consult": base}, objects))
    # Many references to one string.
    objects = ["shared", {"NS.objects": [UID(base)] * 50000, "$class": UID(base + 2)},
               {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]}]
    write("keyed_archive", "many-references", archive("StartPage", {"consult": base + 1}, objects))
    # A property list whose shared containers expand to 2^40 nodes.
    write("keyed_archive", "expansion", expansion_bomb())
    # A reference cycle between two lists.
    objects = [{"NS.objects": [UID(base + 1)], "$class": UID(base + 2)},
               {"NS.objects": [UID(base)], "$class": UID(base + 2)},
               {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]}]
    write("keyed_archive", "cycle", archive("StartPage", {"consult": base}, objects))


def expansion_bomb():
    shared = ["leaf"]
    for _ in range(40):
        shared = [shared, shared]
    return plistlib.dumps({"root": shared}, fmt=plistlib.FMT_BINARY)


def user_defaults():
    settings = {"firstStart": "1", "versions": {"index": "3", "notice": "7"},
                "flags": [True, False, 3, 2.5], "blob": b"\x00\x01\x02"}
    write("user_defaults", "settings-xml", plistlib.dumps(settings, fmt=plistlib.FMT_XML))
    write("user_defaults", "settings-binary", plistlib.dumps(settings, fmt=plistlib.FMT_BINARY))
    write("user_defaults", "nul-utf16-key", plistlib.dumps({"é\0x": "v"},
                                                           fmt=plistlib.FMT_BINARY))
    write("user_defaults", "expansion", expansion_bomb())
    deep = "<array>" * 600 + "</array>" * 600
    write("user_defaults", "deep-xml",
          '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict><key>k</key>'
          + deep + "</dict></plist>\n")


def settings_xml():
    settings = {"firstStart": "1", "versions": {"index": "3", "notice": "7"},
                "flags": [True, False, 3, -2, 2.5], "k": b"\x00\x01", "": "empty key"}
    write("settings_xml", "as-written", plistlib.dumps(settings, fmt=plistlib.FMT_XML))
    # What the library's reader takes besides: comments, character data, entities, quoted
    # attributes, empty elements.
    write("settings_xml", "odd-syntax",
          '<?xml version="1.0"?>\n<!-- c --><plist version="1.0"><dict>'
          '<key>firstStart</key><string>a<!-- </string> --><![CDATA[<b>]]>&amp;&#x4e2d;</string>'
          '<key>flags</key><array a="</array>"><true/><integer>0x10</integer><real>1e400</real>'
          '<date>2001-01-01T00:00:00Z</date><data>AAE=</data><dict/><array /></array>'
          '</dict></plist>')
    # Nesting past the reader's limit, the shape that once crashed every launch (at 200,000
    # levels), and nesting hidden from a reader that does not know comments.
    write("settings_xml", "deep", '<plist><dict><key>k</key>' + "<array>" * 600
          + "</array>" * 600 + "</dict></plist>")
    # U+0000 in a string: read, it could not be written back whole.
    write("settings_xml", "nul-in-text",
          '<plist><dict><key>firstStart</key><string><![CDATA[a\0b]]></string></dict></plist>')
    write("settings_xml", "deep-behind-comments",
          '<plist><dict><key>k</key>' + "<array><!--</array>-->" * 600 + "</dict></plist>")


def server_reply():
    def reply(data, code="0000", msg="成功"):
        return json.dumps({"resCode": code, "resMsg": msg, "data": data}, ensure_ascii=False)
    write("server_reply", "login", reply({"token": "tk-1", "user_name": "13800138000",
                                          "nick_name": "小王", "header_img": "http://x/h.png"}))
    write("server_reply", "startup", reply({
        "consultVersion": 3, "consult": [{"id": "1", "title": "标题", "sort": 1.5}],
        "noticeVersion": "7", "notice": [], "index": {"nested": {"token": "deep"}}}))
    write("server_reply", "odd-types", reply([1, 2], code=0, msg=None))
    write("server_reply", "not-json", "<html>busy</html>")
    # Nesting that overflowed the stack: 8,000 and 50,000 levels.
    write("server_reply", "deep-8000", '{"resCode":"0000","data":' + "[" * 8000 + "]" * 8000 + "}")
    write("server_reply", "deep-50000",
          '{"resCode":"0000","data":{"a":' + "[" * 50000 + "]" * 50000 + "}}")
    # A message far too long for one log line or one message box.
    write("server_reply", "long-message", reply({}, code="1001", msg="长" * 40000))
    write("server_reply", "token-everywhere", json.dumps(
        {"token": "top", "data": {"Token": "a", "list": [{"access_token": "b"}]}}))
    write("server_reply", "nul-token", reply({"token": "TOK\u0000EN"}))


def form_encoding():
    def form(pairs):
        return b"\x01".join(k.encode() + b"\x02" + v.encode() for k, v in pairs)
    write("form_encoding", "login", form([("route", "user/login"), ("mobile", "13800138000"),
                                          ("password", "e10adc3949ba59abbe56e057f20f883e"),
                                          ("token", "")]))
    write("form_encoding", "odd-bytes", form([("a b", "x&y=z"), ("中文", "%zz+/?~"),
                                              ("", "empty key")]))


if __name__ == "__main__":
    keyed_archive()
    user_defaults()
    settings_xml()
    server_reply()
    form_encoding()
