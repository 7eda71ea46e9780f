"""Reads the signature tables of api/ and expands each row into its exports.

docs/architecture.md describes the tables.
"""

import re
import tomllib
from dataclasses import dataclass
from fnmatch import fnmatchcase
from pathlib import Path

API = Path(__file__).resolve().parent.parent / "api"
VERSION_QUERY = "vokmGetLibVersion"
ELEMENT_TYPES = {"32f": "float", "64f": "double"}
OPERAND = re.compile(r"(\w+):(?:(\w+)\.)?([vmtc])(a?)(?:\((.+)\))?")
PLAIN_KINDS = ("packed", "indices", "constindices", "work", "pivots")


@dataclass
class Operand:
    name: str
    code: str  # v, m, t or c
    is_array: bool
    description: str  # S, P or L; one of PLAIN_KINDS; or "value" for a scalar argument
    rows: str  # of the matrix as stored: the name of a size, or a number
    cols: str
    element: str  # its C type

    @property
    def is_source(self):
        return self.name.startswith("src") or self.description in ("value", "constindices")

    @property
    def parts(self):
        """The parts of the description, in argument order; None for one that the operand lacks."""
        obj = f"{self.name}ObjStride" if self.is_array else None
        row = f"{self.name}RowStride" if self.code in "mt" else None
        elem, shift = f"{self.name}ElemStride", f"{self.name}Shift"
        parts = {"S": [obj, row, elem], "P": [shift, obj], "L": [shift, row, elem]}
        return parts.get(self.description, [])

    @property
    def parameters(self):
        """(C type, name) of each argument that describes the operand."""
        pointer = ("const " if self.is_source else "") + self.element + "*"
        types = {"value": self.element, "P": pointer + " const*", "L": pointer + " const*"}
        first = (types.get(self.description, pointer), self.name)
        return [first] + [("int", part) for part in self.parts if part]


@dataclass
class Export:
    name: str
    table: str
    row: str  # the row's key in its table, as "Invert.ma"
    include: str
    type: str  # 32f or 64f
    form: str  # S, P or L; for Copy, that of the source and that of the destination
    text: str
    operands: list
    parameters: list  # (C type, name)
    agreements: list  # pairs of sizes that must be equal
    checks: list
    usual_checks: list  # the common order, for comparison
    kernels: list  # the only one, or the contiguous one and the general one

    def can_fail(self, check):
        """Whether the export has arguments that the check can reject."""
        names = [name for _, name in self.parameters]
        suffixes = {
            "count": ("count",),
            "strides": ("Stride",),
            "innerStrides": ("RowStride", "ElemStride"),
            "rowStrides": ("RowStride",),
            "objStrides": ("ObjStride",),
            "objStridesIfMany": ("ObjStride",),
            "shifts": ("Shift",),
        }
        if check == "sizes":
            return any(
                c_type == "int" and not name.endswith(("Stride", "Shift")) and name != "count"
                for c_type, name in self.parameters
            )
        if check == "agreement":
            return bool(self.agreements)
        if check in ("elementPointers", "firstRowPointers"):
            return any(o.description == "P" for o in self.operands)
        return check not in suffixes or any(n.endswith(suffixes[check]) for n in names)

    @property
    def failing_checks(self):
        """The checks in their order, less those that no argument of this form can fail."""
        return [check for check in self.checks if self.can_fail(check)]

    @property
    def stack_bytes(self):
        return sum(8 if c_type == "double" else 4 for c_type, _ in self.parameters)


def variants(family, group):
    """(element type, form, end of the name) for each export of an operand group."""
    if family == "Copy":
        forms = [src + dst for src in "SPL" for dst in "SPL"]
    else:
        forms = "SPL" if "a" in group else "SP"
    return [(t, f, t if f == "S" else f"{t}_{f}") for t in ELEMENT_TYPES for f in forms]


def ordinals():
    names = [VERSION_QUERY]
    for family, groups in tomllib.loads((API / "ordinals.toml").read_text()).items():
        for group in groups.split():
            names += [f"vokm{family}_{group}_{end}" for _, _, end in variants(family, group)]
    return {name: ordinal for ordinal, name in enumerate(sorted(names), 1)}


def default_shape(name, code, sizes):
    if code == "c":
        return ["1", "1"]
    if code == "v":
        return ["1", next(size for size in (f"{name}Len", "len", "order") if size in sizes)]
    if f"{name}Width" in sizes:
        return [f"{name}Height", f"{name}Width"]
    if "order" in sizes:
        return ["order", "order"]
    return ["width", "height"] if code == "t" else ["height", "width"]


def parse_operand(word, sizes, element_type, form):
    name, plain, code, array, shape = OPERAND.fullmatch(word).groups()
    assert plain is None or plain in PLAIN_KINDS, word
    description = plain or ("value" if code == "c" else form[-1 if name == "dst" else 0])
    if description == "L" and not array:
        description = "S"
    rows, cols = (["1"] + shape.split(","))[-2:] if shape else default_shape(name, code, sizes)
    element = "int" if description.endswith("indices") else ELEMENT_TYPES[element_type]
    return Operand(name, code, bool(array), description, rows, cols, element)


def choose(key, subject, default, *tables):
    """The value of the last pattern under `key` that matches; a row overrides its family."""
    for table in tables:
        for pattern, value in table.get(key, {}).items():
            if fnmatchcase(subject, pattern):
                default = value
    return default


def expand(table, include, family, shared, group, row):
    words = row["arguments"].split()
    sizes = [word for word in words if ":" not in word]
    pointers = "elementPointers" if "count" in sizes else ""
    common_checks = f"nulls count sizes agreement {pointers} strides shifts"
    for element_type, form, end in variants(family, group):
        operands, parameters = [], []
        for word in words:
            if word in sizes:
                parameters.append(("int", word))
            else:
                operands.append(parse_operand(word, sizes, element_type, form))
                parameters += operands[-1].parameters
        kinds = {"S": ["Fast", "General"], "P": ["P"], "L": ["LFast", "LGeneral"]}[form[0]]
        kinds = [f"{kind}_{element_type}" for kind in kinds]
        kernels = [choose("kernels", k, row.get("kernel", "") + k, shared, row) for k in kinds]
        texts = [row["summary"], row.get("notes"), shared.get("notes")]
        yield Export(
            name=f"vokm{family}_{group}_{end}",
            table=table,
            row=f"{family}.{group}",
            include=include,
            type=element_type,
            form=form,
            text=" ".join(" ".join(filter(None, texts)).split()),
            operands=operands,
            parameters=parameters,
            agreements=[pair.split("=") for pair in row.get("agree", "").split()],
            checks=choose("checks", end, common_checks, shared, row).split(),
            usual_checks=common_checks.split(),
            kernels=list(dict.fromkeys(kernels)),
        )


def read_exports():
    exports = []
    for path in sorted(set(API.glob("*.toml")) - {API / "ordinals.toml"}):
        families = tomllib.loads(path.read_text())
        include = families.pop("include")
        for family, shared in families.items():
            for group, row in shared.items():
                if group not in ("notes", "checks", "kernels"):
                    exports += expand(path.stem, include, family, shared, group, row)
    return exports
