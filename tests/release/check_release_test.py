"""The release checker's content checks against small fixtures."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import check_release  # noqa: E402  pylint: disable=wrong-import-position


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, colour=6, filter_byte=0):
    channels = {6: 4, 2: 3}[colour]
    rows = b"".join(bytes([filter_byte]) + b"\x80" * (channels * width) for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class PngTest(unittest.TestCase):
    def test_cases(self):
        good = png(7, 11)
        bad_crc = bytearray(good)
        bad_crc[30] ^= 0xFF  # inside IHDR's body
        cases = [
            ("RGBA", good, (7, 11)),
            ("RGB only", png(7, 11, colour=2), ValueError),
            ("damaged header", bytes(bad_crc), ValueError),
            ("truncated", good[:-20], ValueError),
            ("unknown filter", png(2, 2, filter_byte=9), ValueError),
            ("not a PNG", b"GIF89a" + good[6:], ValueError),
        ]
        for name, data, expected in cases:
            with self.subTest(name):
                if isinstance(expected, tuple):
                    self.assertEqual(check_release.png_size(data), expected)
                else:
                    with self.assertRaises(expected):
                        check_release.png_size(data)


class ManifestTest(unittest.TestCase):
    def read(self, *path):
        with open(os.path.join(ROOT, *path), encoding="utf-8") as f:
            return f.read()

    def test_cases(self):
        uninstaller = self.read("resources", "uninstaller.manifest")
        installer = self.read("Installer", "installer.manifest")
        settings = uninstaller[uninstaller.index("  <application xmlns"):
                               uninstaller.index("</assembly>")]
        unaware = uninstaller.replace(settings, "")
        aware = installer.replace("</assembly>", settings + "</assembly>")
        cases = [
            ("shipped uninstaller manifest", uninstaller, True, []),
            ("shipped installer manifest", installer, False, []),
            ("installer manifest lacks common controls", installer, True,
             ["common controls", "dpiAware"]),
            ("window without DPI awareness", unaware, True, ["dpiAware"]),
            ("system awareness only", uninstaller.replace("true/pm", "true"), True, ["dpiAware"]),
            ("per-monitor v1 first", uninstaller.replace("PerMonitorV2, PerMonitor", "PerMonitor"),
             True, ["dpiAwareness"]),
            ("v2 without fallback", uninstaller.replace("PerMonitorV2, PerMonitor", "PerMonitorV2"),
             True, ["dpiAwareness"]),
            ("awareness in the wrong namespace", uninstaller.replace("SMI/2016", "SMI/2017"), True,
             ["dpiAwareness"]),
            ("program without a window declares awareness", aware, False, ["DPI awareness"]),
            ("as invoker", uninstaller.replace("requireAdministrator", "asInvoker"), True,
             ["requireAdministrator"]),
            ("Windows 10 missing",
             uninstaller.replace("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{0}"), True,
             ["supported systems"]),
            ("not XML", "<assembly>", True, ["not XML"]),
        ]
        for name, text, controls, expected in cases:
            with self.subTest(name):
                problems = check_release.check_manifest(text, controls)
                self.assertEqual(len(problems), len(expected), problems)
                for problem, part in zip(problems, expected):
                    self.assertIn(part, problem)


class CatalogTest(unittest.TestCase):
    HEADER = ('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
              '"Language: de\\n"\n\n')

    def compile(self, body):
        with tempfile.TemporaryDirectory() as folder:
            po = os.path.join(folder, "de.po")
            with open(po, "w", encoding="utf-8") as f:
                f.write(self.HEADER + body)
            mo = os.path.join(folder, "de.mo")
            subprocess.run(["msgfmt", "-o", mo, po], check=True)
            with open(mo, "rb") as f:
                return f.read()

    def test_cases(self):
        source = 'msgid "Close"\nmsgstr "Schließen"\n\nmsgid "Back"\nmsgstr "Zurück"\n'
        expected = check_release.read_mo(self.compile(source))
        self.assertEqual(check_release.catalog_language(expected), "de")
        cases = [
            ("same catalog", self.compile(source), []),
            ("changed translation", self.compile(source.replace("Zurück", "Weiter")),
             ["differs"]),
            ("message missing", self.compile('msgid "Close"\nmsgstr "Schließen"\n'),
             ["missing"]),
            ("extra message", self.compile(source + '\nmsgid "Yes"\nmsgstr "Ja"\n'),
             ["not in the source"]),
            ("not an MO file", b"\0" * 40, ["not a valid MO"]),
        ]
        for name, data, parts in cases:
            with self.subTest(name):
                problems = check_release.check_mo("PELLAMOR_DE", data, expected)
                self.assertEqual(len(problems), len(parts), problems)
                for problem, part in zip(problems, parts):
                    self.assertIn(part, problem)


if __name__ == "__main__":
    unittest.main()
