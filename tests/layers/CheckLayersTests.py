#!/usr/bin/env python3
"""scripts/check-layers run on small trees of its own: each case plants a few files beside a copy of
the script and checks which of them it reports."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "check-layers"


def run(files, links=None):
    """The script's exit status and report over a tree of `files` (path: text) and symbolic `links`
    (path: what it points to, as written in the link)."""
    with tempfile.TemporaryDirectory() as root:
        root = pathlib.Path(root)
        (root / "scripts").mkdir()
        shutil.copy(SCRIPT, root / "scripts" / "check-layers")
        for folder in ["QuiventraKit/crypto", "QuiventraKit/platform", "QuiventraKit/engine", "devserver/http"]:
            (root / folder).mkdir(parents=True)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        for name, target in (links or {}).items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).symlink_to(target)
        done = subprocess.run([sys.executable, str(root / "scripts" / "check-layers")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def including(*headers):
    return "".join(f'#include "{header}"\n' for header in headers) + "int x;\n"


class CheckLayers(unittest.TestCase):
    def test_reports_what_a_folder_must_not_include(self):
        cases = [
            ("enclave/main.cpp", "App/desktop/MainWindow.h"),
            ("enclave/main.cpp", "devserver/http/HttpServer.h"),
            ("enclave/EnclaveService.h", "tests/support/PrivateBus.h"),
            ("enclave/EnclaveService.cpp", "fuzz/ReplayMain.h"),
            ("enclave/main.cpp", "QuiventraKit/engine/VaultClient.h"),
            ("App/desktop/main.cpp", "devserver/http/HttpServer.h"),
            ("App/model/AppModel.cpp", "devserver/server/Router.h"),
            ("QuiventraKit/crypto/P256.cpp", "devserver/http/HttpServer.h"),
            # A part's top level is judged by its part's rules.
            ("QuiventraKit/Top.cpp", "App/model/AppModel.h"),
            ("QuiventraKit/Top.h", "QtWidgets/QWidget"),
            ("devserver/Top.cpp", "QuiventraKit/crypto/P256.h"),
            ("devserver/main.cpp", "App/model/AppModel.h"),
            ("devserver/http/HttpServer.cpp", "devserver/Top.h"),
            ("App/model/AppModel.cpp", "App/Top.h"),
            ("App/desktop/main.cpp", "App/extra/Thing.h"),
            ("tests/desktop/Tests.cpp", "App/Top.h"),
        ]
        for source, header in cases:
            with self.subTest(source=source, header=header):
                status, report = run({source: including(header)})
                self.assertEqual(status, 1)
                self.assertIn(f"{source}:1:", report)
                self.assertIn(header, report)

    def test_passes_what_a_folder_may_include(self):
        status, report = run({
            "enclave/main.cpp": including("QuiventraKit/crypto/P256.h", "QuiventraKit/platform/PolkitAuthority.h",
                                          "enclave/EnclaveService.h"),
            "tests/devserver/Tests.cpp": including("devserver/http/HttpServer.h"),
            "fuzz/devserver/Fuzz.cpp": including("devserver/server/Router.h"),
            "bench/devserver/Bench.cpp": including("devserver/http/HttpServer.h"),
            "devserver/main.cpp": including("devserver/http/HttpServer.h"),
            "QuiventraKit/Top.cpp": including("QuiventraKit/crypto/P256.h"),
            # A file the build generates, as moc does, is no file of the project.
            "App/desktop/RootView.cpp": including("App/model/AppModel.h", "RootView.moc"),
        })
        self.assertEqual((status, report), (0, ""))

    def test_reads_every_file_the_compiler_takes_as_c_or_cpp(self):
        for ending in [".hpp", ".hh", ".hxx", ".inl", ".ipp", ".tpp", ".cc", ".cxx", ".c", ".C"]:
            source = f"App/model/Thing{ending}"
            with self.subTest(source=source):
                status, report = run({source: including("App/desktop/RootView.h")})
                self.assertEqual(status, 1)
                self.assertIn(f"{source}:1: model/ is below desktop/", report)

    def test_refuses_an_include_of_a_file_it_cannot_read_as_c_or_cpp(self):
        for written, header, planted in [("Rows.def", "App/model/Rows.def", True),
                                         ("App/model/Rows.json", "App/model/Rows.json", False),
                                         ("../../tests/support/Fixture", "tests/support/Fixture", True)]:
            with self.subTest(include=written, planted=planted):
                files = {"App/model/AppModel.cpp": including(written)}
                if planted:
                    files[header] = "int y;\n"
                status, report = run(files)
                self.assertEqual(status, 1)
                self.assertIn(f"App/model/AppModel.cpp:1: an include of a file whose ending the check does not "
                              f"know as C or C++ ({header})", report)

    def test_refuses_a_file_of_the_app_on_no_floor(self):
        for source, why in [("App/Top.cpp", "a file at the app's top level lies on no floor"),
                            ("App/extra/Thing.h", "App/extra/ is no floor of the app")]:
            with self.subTest(source=source):
                status, report = run({source: including("App/model/AppModel.h"), "App/model/AppModel.h": "int y;\n"})
                self.assertEqual((status, report), (1, f"{source}: {why}\n"))

    def test_judges_an_include_by_the_file_it_names(self):
        # (including file, include as written, the header it names), with and without that header in
        # the tree: a build could generate it, or the include fail, and either way it is no less wrong.
        cases = [
            ("App/model/AppModel.cpp", "../desktop/RootView.h", "App/desktop/RootView.h"),
            ("App/model/AppModel.cpp", "../../App/desktop/RootView.h", "App/desktop/RootView.h"),
            ("App/screens/vault/MainView.cpp", "../auth/AuthView.h", "App/screens/auth/AuthView.h"),
            ("enclave/main.cpp", "../App/desktop/RootView.h", "App/desktop/RootView.h"),
            ("enclave/main.cpp", "./../QuiventraKit/engine/VaultClient.h", "QuiventraKit/engine/VaultClient.h"),
            ("QuiventraKit/crypto/P256.cpp", "../engine/VaultClient.h", "QuiventraKit/engine/VaultClient.h"),
            ("devserver/http/HttpServer.cpp", "../routes/Routes.h", "devserver/routes/Routes.h"),
        ]
        for source, written, header in cases:
            for planted in [False, True]:
                with self.subTest(source=source, include=written, planted=planted):
                    files = {source: including(written)}
                    if planted:
                        files[header] = "int y;\n"
                    status, report = run(files)
                    self.assertEqual(status, 1)
                    self.assertIn(f"{source}:1:", report)
                    self.assertIn(header, report)

    def test_passes_a_relative_include_of_what_a_folder_may_include(self):
        status, report = run({
            "App/model/AppModel.cpp": including("../model/AppModel.h", "Fixture.h"),
            "App/model/AppModel.h": "int y;\n",
            "App/model/Fixture.h": "int z;\n",
            "enclave/main.cpp": including("EnclaveService.h", "../QuiventraKit/crypto/P256.h"),
            "enclave/EnclaveService.h": "int w;\n",
        })
        self.assertEqual((status, report), (0, ""))

    def test_refuses_an_include_through_a_symbolic_link(self):
        # (including file, include as written, the link, what it points to, the file reached)
        cases = [
            ("App/model/AppModel.cpp", "desktop/RootView.h", "App/model/desktop", "../desktop",
             "App/desktop/RootView.h"),
            ("QuiventraKit/crypto/P256.cpp", "QuiventraKit/crypto/engine/VaultClient.h", "QuiventraKit/crypto/engine",
             "../engine", "QuiventraKit/engine/VaultClient.h"),
            # ".." after a link leaves the folder the link points to, not the link's.
            ("App/model/AppModel.cpp", "inner/../RootView.h", "App/model/inner", "../desktop/sub",
             "App/desktop/RootView.h"),
        ]
        for source, written, link, target, header in cases:
            with self.subTest(source=source, include=written):
                files = {source: including(written), header: "int y;\n", "App/desktop/sub/Other.h": "int z;\n"}
                status, report = run(files, {link: target})
                self.assertEqual(status, 1)
                self.assertIn(f"{source}:1: an include through a symbolic link ({header})", report)

    def test_refuses_what_the_compiler_reads_as_an_include_of_a_floor_above(self):
        # The text of App/model/AppModel.cpp and the line of its include of App/desktop/RootView.h.
        cases = [
            ('#define HEADER "App/desktop/RootView.h"\n#include HEADER\n', 2),
            ('#include \\\n"App/desktop/RootView.h"\n', 1),
            ('#inc\\\nlude "App/desktop/RootView.h"\n', 1),
            ('#/* a comment */include "App/desktop/RootView.h"\n', 1),
            ('%:include "App/desktop/RootView.h"\n', 1),
            # A comment's opening inside a string or a raw string hides nothing after it.
            ('const char* glob = "/*";\n#include "App/desktop/RootView.h"\n', 2),
            ('const char* raw = R"x(/*)x";\n#include "App/desktop/RootView.h"\n', 2),
        ]
        for text, line in cases:
            with self.subTest(text=text):
                status, report = run({"App/model/AppModel.cpp": text, "App/desktop/RootView.h": "int y;\n"})
                self.assertEqual(status, 1)
                self.assertIn(f"App/model/AppModel.cpp:{line}:", report)

    def test_passes_an_include_in_a_comment_or_a_raw_string(self):
        status, report = run({"App/model/AppModel.cpp": (
            '#include "App/model/AppModel.h" // the model\n'
            '/*\n#include NOWHERE\n*/\n'
            'const char* raw = R"(\n#include NOWHERE\n)";\n'
            "int n = 1'000;\n"),
            "App/model/AppModel.h": "int y;\n"})
        self.assertEqual((status, report), (0, ""))

    def test_refuses_an_include_of_a_file_at_the_kit_top_level(self):
        cases = [
            ("App/model/AppModel.cpp", "QuiventraKit/Top.h"),
            ("enclave/main.cpp", "QuiventraKit/Top.h"),
            ("QuiventraKit/crypto/P256.cpp", "../Top.h"),
        ]
        for source, written in cases:
            for planted in [False, True]:
                with self.subTest(source=source, include=written, planted=planted):
                    files = {source: including(written)}
                    if planted:
                        files["QuiventraKit/Top.h"] = "int y;\n"
                    status, report = run(files)
                    self.assertEqual(status, 1)
                    self.assertIn(f"{source}:1: a file at the kit's top level lies in no layer (QuiventraKit/Top.h)",
                                  report)

    def test_reports_an_empty_source_file(self):
        for empty in ["devserver/Router.cpp", "QuiventraKit/crypto/Empty.h", "enclave/Empty.cpp",
                      "tests/devserver/RequestFramerTests.cpp", "App/model/Empty.hpp"]:
            with self.subTest(file=empty):
                status, report = run({empty: "", "enclave/main.cpp": including()})
                self.assertEqual(status, 1)
                self.assertEqual(report, f"{empty}: an empty source file\n")


if __name__ == "__main__":
    unittest.main()
