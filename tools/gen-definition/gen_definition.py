#!/usr/bin/env python3
"""Writes the bundled radio's files: data/lmrconfig.OVL (the definition of the
LMR-24, 24-channel land-mobile FM transceiver) and data/lmrconfig.INI (its
factory image as a clone file).

Run from anywhere:  python3 tools/gen-definition/gen_definition.py
Both files are code page 437 text with CR LF line ends. The layout tables
below are the single source: column positions, print sections, sheet lines
and field records are all computed from them.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

MODEL_CODE = "2417"
MODEL_VERSION = "0001"
RADIO_TYPE = "@"
STATUS_TITLE = "LMR-24 Programmer"
BANNER = [
    "LMR-24 land-mobile FM transceiver: 24 channels, CTCSS/DCS, 5-tone signalling",
    "Reading the radio definition ...",
]

PRINT_WIDTH = 79  # printed sections stay below the printer's wrap column
VIEW_ROWS = 24  # rows 1-24; the status line is row 25
TITLE_COLUMN = 21  # the top-menu hint covers columns 2-18 of row 1

# ---------------------------------------------------------------------------
# Memory map: kind -> (address, length, bit A, bit B, bit C). Addresses are
# those of record 0; the screen adds its record offset.
# ---------------------------------------------------------------------------

# Fixed image places. The program's image store and field kinds read these
# whatever the definition says; everything else is placed by FIELDS below.
MODEL_CODE_ADDRESS = 0x000  # two bytes
FLAGS_ADDRESS = 0x01D  # bits 0 and 3 cleared by the clean-up
NAME_TEXT_ADDRESS = 0x040
NAME_TEXT_LENGTH = 15
GROUP_DIGIT_ADDRESS = 0x015  # high nibble: the digit codes show as "*"
HIDDEN_DIGITS_ADDRESS = 0x018  # bits 7..1: code digits left out of proposed names
MARKER_ADDRESS = 0x3F8
COMPANION_DISTANCE = 8  # a millisecond byte's companion lies this far before it
# (address, bit, stride per record) of the flags the field kinds keep apart
# from their fields.
NO_PRIORITY_CHANNEL = (0x01C, 4, 0)  # set: kind 70 shows none
MESSAGE_IN_USE = (FLAGS_ADDRESS, 6, 0)  # set: kind 64 in use
ENTRY = 0x300  # 5-tone entry record i at ENTRY + 8 * i
ENTRY_TEXT_IN_USE = (ENTRY + 6, 3, 8)  # set: kind 110 in use
BANK = 0x050  # key bank record i at BANK + 4 * i
BANK_NAME_UNUSED = (BANK + 3, 6, 4)  # clear: kind 136 in use

CH = 0x060  # channel record i at CH + 16 * i
SECOND_CODES = 64  # codes 17-32 lie this far after codes 1-16
FIELDS = {
    # -- channel records (screen 61, + 16 x record) --
    71: (CH + 0, 3, 7, 6, 0),  # receive frequency
    72: (CH + 2, 2, 3, 2, 1),  # receive tone (low nibble of byte 2, byte 3)
    73: (CH + 4, 3, 7, 6, 0),  # transmit frequency
    74: (CH + 6, 2, 3, 2, 1),  # transmit tone
    79: (CH + 8, 1, 7, 7, 7),  # power High/Low
    75: (CH + 8, 1, 6, 6, 6),  # scan add
    76: (CH + 8, 1, 5, 5, 5),  # compander
    77: (CH + 8, 1, 4, 4, 4),  # scrambler
    78: (CH + 8, 1, 2, 3, 3),  # busy lockout OFF/Busy/Rpt
    80: (CH + 8, 1, 1, 1, 1),  # transmit Inhibit/Enable (inverted)
    81: (CH + 8, 1, 0, 0, 0),  # talk-around Inhibit/Enable (inverted)
    98: (CH + 9, 1, 7, 7, 7),  # priority scan
    86: (CH + 9, 1, 6, 6, 6),  # signal mute
    85: (CH + 9, 1, 5, 5, 5),  # lone worker
    84: (CH + 9, 1, 4, 4, 4),  # emergency
    95: (CH + 9, 1, 2, 3, 3),  # status ID
    94: (CH + 9, 1, 0, 1, 1),  # PTT ID
    87: (CH + 10, 1, 7, 6, 0),  # decode entry; bit 5 belongs to kind 90
    88: (CH + 11, 1, 7, 6, 0),  # encode entry; bit 5 belongs to kind 90
    90: (CH + 11, 1, 5, 5, 5),  # tone burst OFF/BTM/Top: bit 5 of CH+10 and CH+11
    89: (CH + 12, 1, 7, 6, 0),  # ANI entry; bit 5 belongs to kind 96
    96: (CH + 13, 1, 0, 5, 5),  # 5-tone decode: bit 0 of CH+13, bit 5 of CH+12
    82: (CH + 13, 1, 1, 1, 1),  # call beep Cont/Single
    97: (CH + 13, 1, 2, 2, 2),  # time-out timer A/B (inverted)
    83: (CH + 13, 1, 3, 4, 4),  # call alert
    34: (CH + 14, 1, 0, 0, 0),  # scan lists 1-7
    92: (CH + 15, 1, 0, 0, 0),  # zones 1-4 (low nibble)
    93: (0x1E0, 8, 0, 0, 0),  # channel name, + 8 x record
    # -- 5-tone code table (screen 62) --
    121: (0x340, 4, 0, 0, 0),  # codes 1-16, + 4 x record
    122: (0x343, 1, 0, 0, 0),  # alert, in the code's eighth digit
    123: (0x343, 1, 1, 1, 1),  # reply
    124: (0x340, 4, 0, 0, 0),  # codes 17-32, + 4 x record + SECOND_CODES
    125: (0x343, 1, 0, 0, 0),
    126: (0x343, 1, 1, 1, 1),
    # -- 5-tone entries (screen 63, + 8 x record) --
    101: (ENTRY + 0, 4, 0, 0, 0),  # code
    102: (ENTRY + 4, 1, 0, 0, 0),  # digits compared 1-7
    103: (ENTRY + 5, 1, 0, 0, 0),  # call type
    107: (ENTRY + 6, 1, 0, 1, 2),  # ring; bit 3 is ENTRY_TEXT_IN_USE
    104: (ENTRY + 6, 1, 4, 5, 5),  # alert
    108: (ENTRY + 6, 1, 6, 6, 6),  # reply
    109: (ENTRY + 6, 1, 7, 7, 7),  # open squelch
    105: (ENTRY + 7, 1, 0, 1, 1),  # reset
    111: (ENTRY + 7, 1, 2, 2, 2),  # clear
    110: (0x2A0, 8, 0, 0, 0),  # entry text, + 8 x record
    # -- key banks (screen 64, + 4 x record; names + 8 x record) --
    21: (BANK + 0, 1, 0, 0, 0),  # P1 press (high nibble)
    22: (BANK + 0, 1, 0, 0, 0),  # P1 hold (low nibble)
    23: (BANK + 1, 1, 0, 0, 0),
    24: (BANK + 1, 1, 0, 0, 0),
    25: (BANK + 2, 1, 0, 0, 0),
    26: (BANK + 2, 1, 0, 0, 0),
    134: (BANK + 3, 1, 0, 0, 0),  # bank beep; bit 6 is BANK_NAME_UNUSED
    137: (BANK + 3, 1, 1, 2, 2),  # lock mode
    27: (0x3D0, 1, 0, 0, 0),  # P4 press / hold
    28: (0x3D0, 1, 0, 0, 0),
    29: (0x3D1, 1, 0, 0, 0),  # P5 press / hold
    30: (0x3D1, 1, 0, 0, 0),
    133: (0x3D2, 1, 1, 5, 0),  # zones 0-4: flags 0-4 of 0x3D2
    136: (0x2E0, 8, 0, 0, 0),  # bank name
    # -- common settings (screen 65) --
    65: (NAME_TEXT_ADDRESS, NAME_TEXT_LENGTH, 0, 0, 0),  # NameText
    64: (0x3C0, 12, 0, 0, 0),  # power-on message, in use: MESSAGE_IN_USE
    2: (0x3CC, 4, 0, 0, 0),  # repeater offset
    58: (0x010, 1, 0, 0, 0),
    59: (0x011, 1, 0, 0, 0),
    36: (0x012, 1, 0, 0, 0),  # home channel
    70: (0x013, 1, 0, 0, 0),  # priority channel, none: NO_PRIORITY_CHANNEL
    31: (0x014, 1, 0, 0, 0),  # repeat digit (high nibble)
    32: (0x014, 1, 0, 0, 0),  # reset digit (low nibble)
    33: (GROUP_DIGIT_ADDRESS, 1, 0, 0, 0),  # group digit (high nibble)
    91: (0x016, 1, 0, 0, 0),  # 5-tone system (high nibble)
    169: (0x017, 1, 0, 0, 0),  # squelch level (high nibble)
    170: (0x017, 1, 0, 0, 0),  # minimum volume (low nibble)
    35: (HIDDEN_DIGITS_ADDRESS, 1, 0, 0, 0),  # code digits in proposed names
    40: (0x019, 1, 0, 0, 0),
    41: (0x019, 1, 1, 1, 1),
    42: (0x019, 1, 2, 2, 2),
    43: (0x019, 1, 3, 3, 3),
    44: (0x019, 1, 4, 4, 4),
    46: (0x019, 1, 5, 5, 5),
    11: (0x019, 1, 6, 6, 6),
    12: (0x019, 1, 7, 7, 7),
    6: (0x01A, 1, 0, 0, 0),
    7: (0x01E, 1, 0, 0, 0),
    8: (0x01F, 1, 0, 0, 0),
    61: (0x030, 2, 0, 0, 0),
    62: (0x032, 2, 0, 0, 0),
    63: (0x034, 2, 0, 0, 0),
    4: (0x036, 1, 0, 0, 0),
    5: (0x037, 1, 0, 0, 0),
    9: (0x038, 1, 0, 0, 0),
    10: (0x039, 1, 0, 0, 0),
    47: (0x03A, 1, 0, 0, 0),
    48: (0x03B, 1, 0, 0, 0),
    49: (0x03C, 1, 0, 0, 0),
    50: (0x03D, 1, 0, 0, 0),
    51: (0x03E, 1, 0, 0, 0),
    52: (0x03F, 1, 0, 0, 0),
    # -- service settings (screen 66); 0x002-0x00F is sent only in reserve mode --
    69: (0x002, 1, 0, 0, 0),
    60: (0x003, 1, 0, 0, 0),
    53: (0x004, 1, 0, 0, 0),
    54: (0x005, 1, 0, 0, 0),
    55: (0x006, 1, 0, 0, 0),
    56: (0x007, 1, 0, 0, 0),
    57: (0x008, 1, 0, 0, 0),
    68: (0x009, 1, 0, 0, 0),
    38: (0x00A, 1, 0, 0, 0),
    39: (0x00A, 1, 1, 1, 1),
    67: (0x00A, 1, 2, 2, 2),
    131: (0x00C, 2, 1, 9, 0),  # options 1-9: flags 0-8 of 0x00C
    132: (0x00E, 2, 1, 10, 0),  # keypad digits 0-9: flags 0-9 of 0x00E
    161: (0x028, 1, 0, 0, 0),  # millisecond bytes; companions COMPANION_DISTANCE before
    162: (0x029, 1, 0, 0, 0),
    163: (0x02A, 1, 0, 0, 0),
    164: (0x02B, 1, 0, 0, 0),
    165: (0x02C, 1, 0, 0, 0),
    166: (0x02D, 1, 0, 0, 0),
    167: (0x02E, 1, 0, 0, 0),
    168: (0x02F, 1, 0, 0, 0),
}

# ---------------------------------------------------------------------------
# Screens
# ---------------------------------------------------------------------------

H = "\u2550"  # ═
V = "\u2551"  # ║
S = "\u2502"  # │


class Column:
    """One cell of a table line: a field (kind) or part of the row label."""

    def __init__(self, kind, width, cap1="", cap2="", sep=S, cell=None):
        self.kind = kind
        self.width = width
        self.cap1 = cap1
        self.cap2 = cap2
        self.sep = sep  # the separator after the cell
        self.cell = max(cell or width, width, len(cap1), len(cap2))
        self.start = 0


def Lbl(width, cap1="", cap2="", sep=S):
    return Column(None, width, cap1, cap2, sep)


class Table:
    def __init__(self, code, title, columns, labels, fixed_columns=0, kind_override=None):
        self.code = code
        self.title = title
        self.columns = columns
        self.labels = labels  # one list of label-cell texts per record
        col = 2
        for c in columns:
            c.start = col
            col += c.cell + 1
        self.width = col - 1
        self.fixed_width = 0
        if fixed_columns:
            last = columns[fixed_columns - 1]
            self.fixed_width = last.start + last.cell  # through its separator
        else:
            first = columns[0]
            self.fixed_width = first.start + first.cell
        self.fields = [c for c in columns if c.kind is not None]
        self.kind_override = kind_override or {}

    def rule(self, left, tee_single, tee_double, right):
        out = [left]
        for c in self.columns:
            out.append(H * c.cell)
            out.append(right if c is self.columns[-1] else (tee_double if c.sep == V else tee_single))
        return "".join(out)

    def text_line(self, texts):
        out = [V]
        for c, t in zip(self.columns, texts):
            out.append(t.ljust(c.cell)[: c.cell])
            out.append(V if c is self.columns[-1] else c.sep)
        return "".join(out)

    def sheet_lines(self):
        top = self.rule("\u2554", "\u2564", "\u2566", "\u2557")  # ╔ ╤ ╦ ╗
        title = "[ " + self.title + " ]"
        top = top[: TITLE_COLUMN - 1] + title + top[TITLE_COLUMN - 1 + len(title):]
        cap1 = self.text_line([c.cap1 for c in self.columns])
        cap2 = self.text_line([c.cap2 for c in self.columns])
        sep = self.rule("\u2560", "\u256a", "\u256c", "\u2563")  # ╠ ╪ ╬ ╣
        foot = self.rule("\u255a", "\u2567", "\u2569", "\u255d")  # ╚ ╧ ╩ ╝
        body = self.text_line(["" for _ in self.columns])
        return [top, cap1, cap2, sep, foot, body]

    def screen_lines(self):
        """Row labels: the body line with the label cells filled in, cut after
        its last label cell."""
        out = []
        for texts in self.labels:
            cells = []
            it = iter(texts)
            last_label = 0
            for i, c in enumerate(self.columns):
                if c.kind is None:
                    cells.append(next(it))
                    last_label = i
                else:
                    cells.append("")
            line = self.text_line(cells)
            end = self.columns[last_label].start + self.columns[last_label].cell - 1
            out.append(line[:end].rstrip(" "))
        return out

    def screen_fields(self):
        out = []
        for c in self.fields:
            scroll_left = max(c.start - 1, self.fixed_width)
            scroll_right = c.start + c.cell
            kind = self.kind_override.get(id(c), c.kind)
            out.append((c.start, c.width, scroll_left, scroll_right, kind))
        return out

    def print_pages(self):
        if self.width <= PRINT_WIDTH:
            return [(1, self.width, 1, 0)]
        pages = []
        fixed = self.fixed_width
        rest = [c for c in self.columns if c.start > fixed]
        i = 0
        while i < len(rest):
            start = rest[i].start
            end = start - 1
            while i < len(rest) and fixed + (rest[i].start + rest[i].cell - start + 1) <= PRINT_WIDTH:
                end = rest[i].start + rest[i].cell  # with its separator
                i += 1
            if end < start:
                sys.exit("column too wide to print")
            pages.append((1, fixed, start, end - start + 1))
        return pages


def ChannelScreen():
    cols = [
        Lbl(4, " Ch", ""),
        Column(93, 8, "Name", "", sep=V),
        Column(71, 9, "Receive", "  MHz"),
        Column(72, 5, " RX", "tone"),
        Column(73, 9, "Transmit", "  MHz"),
        Column(74, 5, " TX", "tone"),
        Column(79, 4, "Pwr"),
        Column(75, 3, "Scan"),
        Column(34, 7, "Scan", "lists"),
        Column(78, 4, "Busy", "lock"),
        Column(80, 7, "Trans-", "mit"),
        Column(97, 7, "Time-", "out"),
        Column(81, 7, "Talk-", "around"),
        Column(76, 3, "Comp-", "ander"),
        Column(77, 3, "Scram", "bler"),
        Column(98, 3, "Prio", "scan"),
        Column(92, 4, "Zone"),
        Column(88, 3, "Enc", "no."),
        Column(87, 3, "Dec", "no."),
        Column(96, 8, "5-tone", "decode"),
        Column(89, 3, "ANI", "no."),
        Column(94, 7, "PTT ID"),
        Column(95, 7, "Status", "ID"),
        Column(90, 3, "Burst"),
        Column(82, 6, "Call", "beep"),
        Column(83, 9, "Call", "alert"),
        Column(84, 3, "Emer-", "gency"),
        Column(85, 3, "Lone", "work"),
        Column(86, 3, "Sig", "mute"),
    ]
    labels = [[" %02d" % (r + 1)] for r in range(24)]
    return Table(61, "LMR-24 Channels", cols, labels, fixed_columns=2)


def CodeScreen():
    cols = [
        Lbl(4, " No"),
        Column(121, 7, " Code", "", cell=8),
        Column(122, 3, "Al-", "ert"),
        Column(123, 3, "Re-", "ply", sep=V),
        Lbl(4, " No"),
        Column(124, 7, " Code", "", cell=8),
        Column(125, 3, "Al-", "ert"),
        Column(126, 3, "Re-", "ply"),
    ]
    labels = [[" %02d" % (r + 1), " %02d" % (r + 17)] for r in range(16)]
    return Table(62, "5-tone Codes", cols, labels)


def EntryScreen():
    cols = [
        Lbl(4, " No"),
        Column(110, 8, "Text"),
        Column(101, 7, "Code"),
        Column(102, 7, "Compare", "digits"),
        Column(103, 3, "Call", "type"),
        Column(104, 9, "Alert"),
        Column(105, 6, "Reset"),
        Column(107, 9, "Ring"),
        Column(108, 3, "Re-", "ply"),
        Column(109, 3, "Open", "sq."),
        Column(111, 6, "Clear"),
    ]
    labels = [[" %02d" % r] for r in range(8)]
    return Table(63, "5-tone Calls", cols, labels)


def KeyScreen():
    cols = [
        Lbl(3, "Bk"),
        Column(136, 8, "Name", "", sep=V),
        Column(134, 3, "Beep"),
        Column(137, 6, "Lock", "mode"),
        Column(133, 5, "Zones"),
        Column(21, 13, "P1 press"),
        Column(22, 13, "P1 hold"),
        Column(23, 13, "P2 press"),
        Column(24, 13, "P2 hold"),
        Column(25, 13, "P3 press"),
        Column(26, 13, "P3 hold"),
        Column(27, 13, "P4 press"),
        Column(28, 13, "P4 hold"),
        Column(29, 13, "P5 press"),
        Column(30, 13, "P5 hold"),
    ]
    labels = [[" %d" % (r + 1)] for r in range(4)]
    return Table(64, "Key Banks", cols, labels, fixed_columns=2)


class Grid(Table):
    """A grid screen: two panels of caption and value; every value cell names
    its own kind through the screen's FieldGrid."""

    def __init__(self, code, title, selector_base, panels, rows):
        # panels: [(caption width, value width, heading)], rows: [[(caption, kind)] per panel]
        cols = []
        for i, (cw, vw, heading) in enumerate(panels):
            cols.append(Lbl(cw, " " + heading, " Setting"))
            cols.append(Column(selector_base + i, vw, "", "Value", sep=V))
        labels = [[" " + cell[0] for cell in row] for row in rows]
        super().__init__(code, title, cols, labels)
        self.grid = [[row[p][1] for row in rows] for p in range(len(panels))]


def GeneralScreen():
    rows = [
        [("Radio name", 65), ("Repeater offset MHz", 2)],
        [("Power-on message", 64), ("Time-out timer A s", 58)],
        [("5-tone system", 91), ("Time-out timer B s", 59)],
        [("Group digit", 33), ("Lone worker time s", 61)],
        [("Repeat digit", 31), ("Emergency time s", 62)],
        [("Reset digit", 32), ("Call timeout s", 63)],
        [("Code digits in names", 35), ("First tone s", 4)],
        [("Home channel", 36), ("Tone length s", 5)],
        [("Priority channel", 70), ("Pretime s", 6)],
        [("Squelch level", 169), ("Decode hold s", 7)],
        [("Minimum volume", 170), ("Tail delay s", 8)],
        [("Key beep", 40), ("Scan dwell s", 9)],
        [("Battery save", 41), ("Scan resume s", 10)],
        [("Busy indicator", 42), ("Priority sample s", 47)],
        [("Scan at power-on", 43), ("Key repeat s", 48)],
        [("Key lock at power-on", 44), ("Long press s", 49)],
        [("Display backlight", 46), ("Backlight time s", 50)],
        [("Repeater shift", 11), ("Mute delay s", 51)],
        [("Reverse shift", 12), ("Carrier delay s", 52)],
    ]
    return Grid(65, "General Settings", 143,
                [(22, 15, "General"), (21, 10, "Timers and offset")], rows)


def ServiceScreen():
    rows = [
        [("Keypad digits", 132), ("Options", 131)],
        [("TX high power", 69), ("Clone lock", 67)],
        [("TX low power", 60), ("DTMF tone s", 161)],
        [("Low battery V", 68), ("DTMF gap s", 162)],
        [("Max deviation kHz", 53), ("DTMF first digit s", 163)],
        [("CTCSS deviation kHz", 54), ("DTMF * and # s", 164)],
        [("DCS deviation kHz", 55), ("ANI tone s", 165)],
        [("5-tone deviation kHz", 56), ("Status tone s", 166)],
        [("DTMF deviation kHz", 57), ("Burst tone s", 167)],
        [("TX modulation", 38), ("Alert tone s", 168)],
        [("RX data", 39), ("", 0)],
    ]
    return Grid(66, "Service Settings", 141,
                [(22, 10, "Alignment"), (21, 9, "Options and DTMF")], rows)


def ScreenHeader(t, index, page_count):
    lines = len(t.labels)
    header_lines = 4
    view_height = min(VIEW_ROWS - 1, header_lines + lines)
    first_sheet = 6 * (index - 1) + 1
    return [
        0, 0,  # reserved
        1, 1,  # TopLine, LeftColumn
        header_lines, t.fixed_width, lines, len(t.fields),
        header_lines + 1, 1,  # CurrentLine, CurrentField
        page_count,
        first_sheet, first_sheet + 1, first_sheet + 2, first_sheet + 3,
        first_sheet + 4, first_sheet + 5,  # footer, body
        1, 1, 80, view_height,  # ViewColumn, ViewRow, ViewWidth, ViewHeight
    ]


# ---------------------------------------------------------------------------
# Menus: (row, column, title, width, [(label, hotkey offset)], key map)
# ---------------------------------------------------------------------------


def KeyMap(n, actions, hotkeys, enter="#p", esc="r"):
    parts = ["^U:b01%02d" % n, "^D:n%02d01" % n, "^E:" + enter]
    parts += ["#%02d:%s" % (i + 1, a) for i, a in enumerate(actions) if a]
    parts.append("^Q:" + esc)
    parts += ["%s:m%02d:%s" % (k, i + 1, "^E") for i, k in enumerate(hotkeys) if k]
    return "." + ".".join(parts) + "."


MENUS = [
    # 1, code 00: the top menu
    (2, 3, "Menu", 14,
     [(" File", 1), (" Screens", 1), (" Radio", 1), (" Print", 1), (" Quit", 1)],
     KeyMap(5, ["c10", "c20", "c30", "c40", "c14"], "FSRPQ")),
    # 2, code 10: file
    (3, 18, "File", 14,
     [(" Load file", 1), (" Save file", 1), (" Shell", 2), (" Quit", 1)],
     KeyMap(4, ["c11", "c12", "c13", "c14"], "LSHQ")),
    # 3, code 20: the edit screens; the last one only in reserve mode
    (4, 18, "Screens", 14,
     [(" Channels", 1), (" Code Table", 6), (" Calls", 2), (" Key banks", 1), (" General", 1),
      (" Service", -1)],
     KeyMap(6, ["j61", "j62", "j63", "j64", "j65", "j66"], "CTAKG")),
    # 4, code 30: radio
    (5, 18, "Radio", 14,
     [(" Send", 1), (" Receive", 1), (" Identity", 1), (" Port", 1)],
     KeyMap(4, ["c31", "c32", "c33", "c34"], "SRIP")),
    # 5, code 40: print
    (6, 18, "Print", 14,
     [(" This screen", 1), (" All screens", 1)],
     KeyMap(2, ["c41", "c42"], "TA")),
    # 6, code 34: serial port; the selection is the port number
    (9, 33, "Port", 8,
     [(" COM1", 4), (" COM2", 4)],
     ".^U:b0102.^D:n0201.^E:r.^Q:r.1:m01:r.2:m02:r."),
    # 7, code 15: confirmation; Esc answers no
    (10, 35, "Sure?", 8,
     [(" Yes", 1), (" No", 1)],
     KeyMap(2, ["c16", "c17"], "YN", esc="c17")),
]

# The item each menu starts on where it is not the first: the confirmation
# starts on No, so Enter alone keeps things as they are.
START_SELECTION = {7: 2}

# ---------------------------------------------------------------------------
# Error messages, 24 characters each
# ---------------------------------------------------------------------------

MESSAGES = {
    1: "Transfer cancelled (Esc)",
    5: "Invalid argument",
    7: "Not enough memory",
    24: "Device timeout",
    25: "Device fault",
    27: "Printer out of paper",
    52: "Bad file name or number",
    53: "File not found",
    54: "Bad file mode",
    55: "File already open",
    57: "Device I/O error",
    61: "Disk full",
    62: "Read past end of file",
    64: "Bad file name",
    67: "Too many files open",
    68: "Device unavailable",
    69: "Serial buffer overflow",
    70: "Permission denied",
    71: "Disk not ready",
    72: "Disk media error",
    75: "Path/file access error",
    76: "Path not found",
    77: "Radio transfer failed",
    78: "Clone file invalid",
}


def Message(n):
    text = MESSAGES.get(n, "Unexpected error %d" % n)
    assert len(text) <= 24, text
    return text.ljust(24)


# ---------------------------------------------------------------------------
# Factory image
# ---------------------------------------------------------------------------

GRID_625 = ["0625", "1250", "1875", "3125", "3750", "4375", "5625", "6250", "6875", "8125",
            "8750", "9375"]
TONES = ("67.0 69.3 71.9 74.4 77.0 79.7 82.5 85.4 88.5 91.5 94.8 97.4 100.0 103.5 107.2 110.9 "
         "114.8 118.8 123.0 127.3 131.8 136.5 141.3 146.2 151.4 156.7 159.8 162.2 165.5 167.9 "
         "171.3 173.8 177.3 179.9 183.5 186.2 189.9 192.8 196.6 199.5 203.5 206.5 210.7 218.1 "
         "225.7 229.1 233.6 241.8 250.3 254.1").split()


class Image:
    def __init__(self):
        self.b = bytearray(1024)

    def put(self, address, data):
        self.b[address:address + len(data)] = bytes(data)

    def bit(self, address, bit, value):
        if value:
            self.b[address] |= 1 << bit
        else:
            self.b[address] &= ~(1 << bit) & 0xFF

    def bytes(self, values):
        """One byte for each kind: {kind: value}."""
        for kind, value in values.items():
            self.b[A(kind)] = value

    def flag(self, place, record, value):
        address, bit, stride = place
        self.bit(address + stride * record, bit, value)

    def nibble(self, address, high, value):
        if high:
            self.b[address] = (self.b[address] & 0x0F) | (value << 4)
        else:
            self.b[address] = (self.b[address] & 0xF0) | value

    def frequency(self, address, mhz):
        """Channel frequency word (mhz None: inhibited), keeping the sixth digit."""
        if mhz is None:
            word = 1 << 19
        else:
            f = round(float(mhz) * 100000)
            digits = "%08d" % f
            if digits[-4:] in GRID_625:
                word = (1 << 18) | (f // 625)
            else:
                assert digits[-3:] in ("000", "500"), mhz
                word = f // 500
        sixth = self.b[address + 2] & 0x0F
        self.put(address, [word >> 12, (word >> 4) & 0xFF, ((word & 0xF) << 4) | sixth])

    def tone(self, address, tone):
        """Tone word: None is OFF, "023N" a DCS code, "88.5" a CTCSS tone."""
        if tone is None:
            word = 0x800 | 1  # OFF, keeping the first list tone
        elif tone[-1] in "NI":
            word = 0x400 | (0x200 if tone[-1] == "I" else 0) | int(tone[:3], 8)
        else:
            word = TONES.index(tone) + 1
        self.nibble(address, False, word >> 8)
        self.b[address + 1] = word & 0xFF

    def code(self, address, digits, eighth):
        text = digits.ljust(7, "F") + "%X" % eighth
        self.put(address, bytes.fromhex(text))

    def text(self, address, length, text):
        assert len(text) <= length
        self.put(address, text.ljust(length).encode("ascii"))


def Word(value):
    return [(value >> 8) & 0xFF, value & 0xFF]


def A(kind):
    """The record-0 address of a kind."""
    return FIELDS[kind][0]


def Companion(n):
    return min(15, max(1, math.ceil(n / 13.333333015441895)))


def FactoryImage():
    im = Image()
    im.put(MODEL_CODE_ADDRESS, bytes.fromhex(MODEL_CODE))
    # service
    im.bytes({69: 200, 60: 60, 53: 50, 54: 7, 55: 7, 56: 30, 57: 30, 68: 108})
    im.b[A(38)] = 0x00  # modulation and data Normal, clone lock OFF
    im.put(A(131), [0, 0])  # every option enabled
    im.put(A(132), [0, 0])  # every keypad digit enabled
    # common: TOT A 60 s, TOT B 180 s, home ch 1, priority ch 1
    im.bytes({58: 60, 59: 180, 36: 0, 70: 0})
    im.b[A(31)] = 0xEB  # repeat digit E, reset digit B
    im.b[GROUP_DIGIT_ADDRESS] = 0xA0  # group digit A
    im.b[A(91)] = 0x00  # CCIR
    im.b[A(169)] = 0x71  # squelch 4, minimum volume 1
    im.b[HIDDEN_DIGITS_ADDRESS] = 0x01  # every code digit in proposed names
    im.b[A(40)] = 0x01 | 0x02 | 0x04 | 0x20 | 0x80  # beep, battery save, busy LED, backlight, -
    im.b[A(6)] = 30  # pretime 0.30 s
    im.flag(NO_PRIORITY_CHANNEL, 0, True)  # no priority channel
    im.flag(MESSAGE_IN_USE, 0, True)  # power-on message in use
    im.b[A(7)] = 100  # decode hold 1.00 s
    im.b[A(8)] = 0  # tail delay OFF
    dtmf = [100, 100, 250, 100, 70, 70, 200, 40]  # 161-168 in milliseconds
    im.put(A(161), dtmf)
    im.put(A(161) - COMPANION_DISTANCE, [Companion(n) for n in dtmf])
    im.put(A(61), Word(12000))  # lone worker 120 s
    im.put(A(62), Word(3000))  # emergency 30 s
    im.put(A(63), Word(0))  # OFF
    im.bytes({4: 70, 5: 70, 9: 200, 10: 150, 47: 100, 48: 50, 49: 100, 50: 250, 51: 20, 52: 50})
    im.text(NAME_TEXT_ADDRESS, NAME_TEXT_LENGTH, "LMR-24 FLEET")
    im.text(A(64), FIELDS[64][1], "WELCOME")
    im.put(A(2), Word(60000 // 500) + Word(60000 // 625))  # offset 0.6 MHz
    # key banks
    functions = {"Null": 0, "CH Up": 1, "CH Down": 2, "Priority CH": 3, "Talk Around": 4,
                 "Low": 5, "Lock": 6, "Scan": 7, "Scan Select": 9, "Beep": 11, "Call": 12}

    def keys(press, hold):
        return (functions[press] << 4) | functions[hold]

    banks = [
        ("NORMAL", [("Scan", "Scan Select"), ("Low", "Lock"), ("Talk Around", "Beep"),
                    ("CH Up", "CH Down"), ("Call", "Priority CH")]),
        ("SCAN", [("Scan", "Scan Select"), ("Priority CH", "Lock"), ("Null", "Null"),
                  ("CH Up", "CH Down"), ("Null", "Null")]),
        (None, None),
        (None, None),
    ]
    for r, (name, pairs) in enumerate(banks):
        row, extra = BANK + 4 * r, A(27) + 4 * r
        pairs = pairs or [("Null", "Null")] * 5
        im.put(row, [keys(*pairs[0]), keys(*pairs[1]), keys(*pairs[2])])
        im.b[row + 3] = 0x01  # beep ON, Mode 1
        im.flag(BANK_NAME_UNUSED, r, not name)
        im.put(extra, [keys(*pairs[3]), keys(*pairs[4]), 0x00, 0x00])  # zones 0-4 all on
        im.text(A(136) + 8 * r, 8, name or "")
    # channels: a few working ones, the rest present but not in use
    samples = [
        ("DISPATCH", "151.62500", "151.62500", "67.0", "67.0"),
        ("YARD", "154.57000", "154.57000", "88.5", "88.5"),
        ("RPT-1", "158.73000", "153.93000", "100.0", "100.0"),
        ("SITE-B", "161.12500", "161.12500", "023N", "023N"),
        ("NARROW", "163.00625", "163.00625", None, None),
    ]
    for i in range(24):
        rec = CH + 16 * i
        if i < len(samples):
            name, rx, tx, rxt, txt = samples[i]
        else:
            name, rx, tx, rxt, txt = "", None, None, None, None
        im.frequency(rec + 0, rx)
        im.tone(rec + 2, rxt)
        im.frequency(rec + 4, tx)
        im.tone(rec + 6, txt)
        im.b[rec + 8] = 0x40 if rx else 0x00  # High, scan ON when in use, TX enabled
        im.b[rec + 9] = 0x00
        im.b[rec + 10] = 0x80  # decode entry OFF; burst OFF (bit 5 clear)
        im.b[rec + 11] = (i if i < 4 else 0x80) | 0x20  # encode entry i + 1 or OFF; burst OFF
        im.b[rec + 12] = 0x80 | 0x20  # ANI entry OFF; 5-tone decode OFF
        im.b[rec + 13] = 0x04 | 0x10  # Cont beep, Timer A, audible alert
        im.b[rec + 14] = 0x01  # every scan list
        im.b[rec + 15] = 0x00  # every zone
        im.text(A(93) + 8 * i, 8, name)
    # 5-tone code table: codes 1-4 filled, alert on
    for r in range(16):
        im.code(A(121) + 4 * r, "1000%d" % (r + 1) if r < 4 else "", 0x1 if r < 4 else 0x0)
        im.code(A(124) + SECOND_CODES + 4 * r, "", 0x0)
    # 5-tone calls: entry 0 takes any other call
    entries = [
        ("ANY", None, 0x00, 0x00, True),
        ("BASE", "20001", 0xF8, 0x20, False),
        ("GROUP", "2000", 0xF0, 0x40, False),
        ("STATUS", "20003", 0xF8, 0x85, False),
    ]
    for r in range(8):
        at = ENTRY + 8 * r
        if r < len(entries):
            text, code, digits, call, clear = entries[r]
        else:
            text, code, digits, call, clear = "", None, 0xFE, 0x00, False
        im.code(at, code or "", 0xF)
        im.b[at + 4] = digits
        im.b[at + 5] = call
        im.b[at + 6] = 0x01 | 0x20 | 0x80  # ring Pi, alert audible, reply OFF, open ON
        im.flag(ENTRY_TEXT_IN_USE, r, bool(text))
        im.b[at + 7] = 0x01 | (0x04 if clear else 0x00)  # reset Cancel
        im.text(A(110) + 8 * r, 8, text)
    im.put(MARKER_ADDRESS, bytes.fromhex("0123456789ABCDEF"))
    return im


# ---------------------------------------------------------------------------
# Writers
# ---------------------------------------------------------------------------


def Quote(text):
    assert '"' not in text, text
    return '"' + text + '"'


def Ints(values):
    return ",".join(str(v) for v in values)


def Definition():
    screens = [ChannelScreen(), CodeScreen(), EntryScreen(), KeyScreen(), GeneralScreen(),
               ServiceScreen()]
    out = [MODEL_CODE, MODEL_VERSION, RADIO_TYPE, Quote(STATUS_TITLE)]
    out += BANNER + [""]
    for index, (row, col, title, width, items, _) in enumerate(MENUS, start=1):
        out.append(Ints([row, col]) + "," + Quote(title) + "," +
                   Ints([len(items), width, len(items) + 1, START_SELECTION.get(index, 1), index]))
        for i, (label, hot) in enumerate(items):
            out.append(Quote(label) + "," + Ints([hot, width - 1, i + 1, 1]))
    sheet = []
    for index, t in enumerate(screens, start=1):
        pages = t.print_pages()
        out.append(Ints(ScreenHeader(t, index, len(pages))))
        out += [Quote(line) for line in t.screen_lines()]
        out += [Ints(f) for f in t.screen_fields()]
        out += [Ints(p) for p in pages]
        sheet += t.sheet_lines()
    for t in screens[4:]:
        for row in t.grid:
            out.append(Ints(row))
    out += [Quote(m[5]) for m in MENUS]
    out += [Quote(line) for line in sheet]
    for kind in range(1, 171):
        out.append(Ints(FIELDS.get(kind, (0, 0, 0, 0, 0))))
    out += [Quote(Message(n)) for n in range(1, 79)]
    text = "\r\n".join(out) + "\r\n"
    return text.encode("cp437"), screens


def CloneFile(im):
    lines = [MODEL_CODE + MODEL_VERSION, "#" + RADIO_TYPE + im.b[NAME_TEXT_ADDRESS:NAME_TEXT_ADDRESS + NAME_TEXT_LENGTH].decode("ascii")]
    for a in range(0, 1024, 16):
        lines.append("%04X10" % a + im.b[a:a + 16].hex().upper())
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def main():
    ovl, screens = Definition()
    assert len(set(FIELDS)) == len(FIELDS)
    with open(os.path.join(ROOT, "data", "lmrconfig.OVL"), "wb") as f:
        f.write(ovl)
    with open(os.path.join(ROOT, "data", "lmrconfig.INI"), "wb") as f:
        f.write(CloneFile(FactoryImage()))
    if "--show" in sys.argv:
        for t in screens:
            print("screen %d: width %d fixed %d pages %s" % (t.code, t.width, t.fixed_width,
                                                             t.print_pages()))
            sl = t.sheet_lines()
            for line in sl[:4]:
                print(line)
            for line in t.screen_lines()[:3]:
                print(line)
            print(sl[4])


if __name__ == "__main__":
    main()
