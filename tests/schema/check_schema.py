#!/usr/bin/env python3
"""Checks of the content schema, run by CTest.

  check_schema.py up-to-date SAWLINE SCHEMA
      `sawline schema` prints what content/schema.json holds.
  check_schema.py content SAWLINE SCHEMA CONTENT
      The schema is a valid draft 2020-12 schema; every bundled scene, template, material and
      animator file validates against it; every default validates against its own field; and
      for a table of small files the schema and `sawline validate` agree: both reject the bad
      ones and both accept the good ones.
"""

import copy
import glob
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

REGENERATE = "cmake --build --preset default --target schema"


def up_to_date(sawline, schema_file):
    printed = subprocess.run([sawline, "schema"], check=True, capture_output=True, text=True).stdout
    with open(schema_file, encoding="utf-8") as f:
        kept = f.read()
    if printed != kept:
        sys.exit(f"FAIL: {schema_file} is out of date with the registry; regenerate it with:\n"
                 f"    {REGENERATE}")


def validator(schema, definition=None):
    if definition:
        schema = {"$ref": "#/$defs/" + definition, "$defs": schema["$defs"]}
    return jsonschema.Draft202012Validator(schema)


def errors(v, doc):
    return [f"{'/'.join(map(str, e.absolute_path)) or '/'}: {e.message[:160]}"
            for e in v.iter_errors(doc)]


def bundled_files_validate(schema, content):
    whole = validator(schema)
    failures = []
    for folder, definition in (("scenes", "sceneFile"), ("templates", "templateFile"),
                               ("materials", "materialFile"), ("animators", "animatorFile")):
        by_kind = validator(schema, definition)
        files = sorted(glob.glob(os.path.join(content, folder, "*.json")))
        if not files:
            failures.append(f"no bundled {folder}")
        for path in files:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
            for e in (errors(whole, doc) + errors(by_kind, doc))[:3]:
                failures.append(f"{os.path.relpath(path, content)}: {e}")
    return failures


def defaults_validate(schema):
    failures = []
    for name, definition in schema["$defs"].items():
        for field, field_schema in definition.get("properties", {}).items():
            if "default" not in field_schema:
                continue
            own = {k: v for k, v in field_schema.items() if k != "default"}
            own["$defs"] = schema["$defs"]
            for e in errors(jsonschema.Draft202012Validator(own), field_schema["default"]):
                failures.append(f"{name}.{field}: default {field_schema['default']!r}: {e}")
    return failures


def scene(*components, name="A", **keys):
    return {"objects": [dict(name=name, components=list(components), **keys)]}


TEMPLATE = {"object": {"name": "T", "components": [{"type": "BoxCollider"}],
                       "children": [{"name": "Child", "components": [{"type": "Rigidbody"}]}]}}
GUN = {"parameters": [{"name": "play", "type": "bool"}],
       "layers": [{"states": [{"name": "Idle"}, {"name": "Firing"}]}]}

# (what, scene file, templates it needs) that both the schema and the loader reject.
BAD = [
    ("unknown component type", scene({"type": "Rigidbodie"}), {}),
    ("unknown field", scene({"type": "Rigidbody", "mas": 2}), {}),
    ("wrong field type", scene({"type": "Rigidbody", "mass": "heavy"}), {}),
    ("field below its bounds", scene({"type": "Rigidbody", "drag": -1}), {}),
    ("field on its exclusive bound", scene({"type": "Rigidbody", "mass": 0}), {}),
    ("field above its bounds", scene({"type": "CapsuleCollider", "direction": 3}), {}),
    ("element of a vector below its bounds",
     scene({"type": "RectTransform", "size": [10, -1]}), {}),
    ("unknown enum member", scene({"type": "Text", "alignment": "justified"}), {}),
    ("unknown primitive mesh", scene({"type": "MeshFilter", "mesh": "teapot"}), {}),
    ("layer out of range", scene(layer=32), {}),
    ("object name with a slash", scene(name="A/B"), {}),
    ("unknown object key", scene(colour=[1, 0, 0]), {}),
    ("unknown scene key", {"objects": [], "lights": []}, {}),
    ("schema reference that is no string", {"$schema": 5, "objects": []}, {}),
    ("object reference that is no path",
     scene({"type": "RoadFollower", "path": "Road#RoadPath"}), {}),
    ("component reference naming an unrelated type",
     {"objects": [{"name": "A", "components": [
         {"type": "Text"}, {"type": "Slider", "fillImage": "/A#Text"}]}]}, {}),
    ("click binding without an operation",
     scene({"type": "Button", "onClick": [{"target": "/A#Button"}]}), {}),
    ("inline material colour above 1",
     scene({"type": "MeshRenderer", "materials": [{"color": [2, 0, 0]}]}), {}),
    ("inline material with an unknown key",
     scene({"type": "MeshRenderer", "materials": [{"colour": [1, 0, 0]}]}), {}),
    ("animator transition with no condition and no exit time",
     scene({"type": "Animator", "controller": {"layers": [{"states": [
         {"name": "Idle", "transitions": [{"to": "Idle"}]}]}]}}), {}),
    ("animator clip event before the clip",
     scene({"type": "Animator", "controller": {"layers": [{"states": [
         {"name": "Idle", "clip": {"length": 1, "events": [{"time": -1, "call": "Shoot"}]}}]}]}}),
     {}),
    ("override setting the type",
     {"objects": [{"instance": "templates/t.json",
                   "override": {"#BoxCollider": {"type": "BoxCollider"}}}]}, {"t": TEMPLATE}),
    ("override of an unknown type",
     {"objects": [{"instance": "templates/t.json", "override": {"#Box": {"isTrigger": True}}}]},
     {"t": TEMPLATE}),
    ("override out of a field's bounds",
     {"objects": [{"instance": "templates/t.json",
                   "override": {"Child#Rigidbody": {"angularDrag": -0.5}}}]}, {"t": TEMPLATE}),
    ("instance inside a template",
     {"objects": [{"instance": "templates/outer.json"}]},
     {"t": TEMPLATE, "outer": {"object": {"name": "O", "children": [
         {"instance": "templates/t.json"}]}}}),
]

# Unusual but valid files that both accept.
GOOD = [
    ("schema reference, disabled component, null references",
     {"$schema": "../schema.json", "objects": [{"name": "A", "components": [
         {"type": "RoadFollower", "enabled": False, "path": None}]}]}, {}),
    ("enum members by number, a colour of three channels",
     scene({"type": "Text", "alignment": 1, "color": [1, 0.5, 0]}), {}),
    ("override keyed by a base type sets a derived type's field",
     {"objects": [{"instance": "templates/t.json",
                   "override": {"#Collider": {"size": [2, 2, 2]}}}]}, {"t": TEMPLATE}),
    ("inline animator controller and a component reference to the object alone",
     {"objects": [{"name": "A", "components": [
         {"type": "Animator", "controller": GUN},
         {"type": "Image"}, {"type": "Slider", "fillImage": "/A"}]}]}, {}),
    ("values on their inclusive bounds",
     scene({"type": "CapsuleCollider", "direction": 2}, {"type": "Rigidbody", "drag": 0},
           {"type": "AudioSource", "volume": 1}), {}),
]


def write(root, relative, doc):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f)


def loader_and_schema_agree(sawline, schema):
    scenes = validator(schema, "sceneFile")
    templates = validator(schema, "templateFile")
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for expect_valid, cases in ((False, BAD), (True, GOOD)):
            for what, doc, needed in cases:
                write(root, "scenes/case.json", doc)
                for name, template in needed.items():
                    write(root, f"templates/{name}.json", template)
                schema_errors = errors(scenes, copy.deepcopy(doc))
                for template in needed.values():
                    schema_errors += errors(templates, template)
                run = subprocess.run([sawline, "--content", root, "validate", "case"],
                                     capture_output=True, text=True)
                loader_valid = run.returncode == 0
                if run.returncode not in (0, 1):
                    failures.append(f"{what}: sawline validate exited {run.returncode}")
                if (not schema_errors) != expect_valid:
                    failures.append(f"{what}: the schema " +
                                    ("rejects it: " + schema_errors[0] if schema_errors
                                     else "accepts it"))
                if loader_valid != expect_valid:
                    failures.append(f"{what}: sawline validate " +
                                    ("accepts it" if loader_valid else
                                     "rejects it: " + run.stderr.strip()))
                for name in needed:
                    os.remove(os.path.join(root, f"templates/{name}.json"))
    return failures


def content_checks(sawline, schema_file, content):
    with open(schema_file, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    failures = (bundled_files_validate(schema, content) + defaults_validate(schema) +
                loader_and_schema_agree(sawline, schema))
    if failures:
        sys.exit("FAIL:\n  " + "\n  ".join(failures))


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "up-to-date":
        up_to_date(*args)
    elif mode == "content":
        content_checks(*args)
    else:
        sys.exit(f"unknown check {mode}")


if __name__ == "__main__":
    main()
