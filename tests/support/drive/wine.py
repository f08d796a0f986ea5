"""Wine for the drivers: a prefix of the driver's own, its programs run or started under a
locale, and its server ended with the folder it leaves in /tmp."""
import glob
import os
import shutil
import subprocess
import tempfile

# No dialogs to install Mono or Gecko, and no menu entries written into the user's own desktop
# by Wine's menu builder.
OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"


def find_wineserver():
    """Where no wineserver is on the PATH, as with Debian's Wine from 10.0~repack-12 on, which
    keeps it in Wine's own folder alone, that folder goes at the end of the PATH (the wine on
    the PATH stays first)."""
    if shutil.which("wineserver"):
        return
    try:
        arch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True, text=True,
                              timeout=30).stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        arch = ""
    for folder in (f"/usr/lib/{arch}/wine", "/usr/lib/wine"):
        if os.access(os.path.join(folder, "wineserver"), os.X_OK):
            os.environ["PATH"] += os.pathsep + folder
            return


class Prefix:
    """A Wine prefix at PATH, every process in it started under the one LOCALE of a phase: Wine
    resets the locale's settings in the registry when a process starts under another locale
    than the last. A context: its server ends, and its folder in /tmp goes, on leaving."""

    def __init__(self, path, locale="en_US.UTF-8"):
        find_wineserver()
        self.path, self.locale, self.overrides = path, locale, OVERRIDES

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end()

    def env(self, **extra):
        """The environment of its processes. Debian's Wine 10 aborts ("free(): invalid pointer")
        whenever TMPDIR is set, so Wine runs without it."""
        env = {name: value for name, value in os.environ.items() if name != "TMPDIR"}
        env.update(WINEPREFIX=self.path, WINEDEBUG="-all", WINEDLLOVERRIDES=self.overrides, LC_ALL=self.locale)
        env.update(extra)
        return env

    def run(self, *argv, timeout=30, merge=True, **extra):
        """Runs wine ARGV (or ARGV itself where it starts with a tool of Wine's, "wineboot"):
        (exit status, or "timeout after S s"; its output, without carriage returns; with MERGE
        its errors in it, else apart as a third value). The output goes through files, not
        pipes: the prefix's own processes that a program starts (services, the desktop's
        explorer) inherit them and stay a few seconds after it, and a pipe ends only with them."""
        argv = list(argv) if argv[0] in ("wineboot", "winepath", "wineserver") else ["wine", *argv]
        folder = os.path.dirname(self.path)
        with tempfile.TemporaryFile(dir=folder) as out, tempfile.TemporaryFile(dir=folder) as err:
            process = subprocess.Popen(argv, env=self.env(**extra), stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=out if merge else err)
            try:
                code = process.wait(timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                code = f"timeout after {timeout} s"
            texts = []
            for file in (out, err):
                file.seek(0)
                texts.append(file.read().decode(errors="replace").replace("\r", ""))
        return (code, texts[0]) if merge else (code, *texts)

    def start(self, processes, name, argv, log=None, **extra):
        """Starts wine ARGV through PROCESSES, its output into LOG."""
        return processes.start(name, ["wine", *argv], env=self.env(**extra), log=log)

    def windows_version(self, version):
        """Tells the prefix's programs they run on VERSION, as winecfg names it (win7, win81,
        win10). A new prefix of Debian 12's Wine says Windows 7."""
        return self.run("winecfg", "/v", version, timeout=60)[0] == 0

    def unix_path(self, path):
        code, out, _ = self.run("winepath", "-u", path, merge=False)
        return out.strip().rstrip("/") if code == 0 else ""

    def windows_path(self, path):
        code, out, _ = self.run("winepath", "-w", path, merge=False)
        return out.strip() if code == 0 else ""

    def server_folders(self):
        """The server's socket folder: "server-DEVICE-INODE" of the prefix, in a folder of /tmp
        (wine-XXXXXX with Debian's Wine, else .wine-UID), which it leaves behind when it ends."""
        try:
            status = os.stat(self.path)
        except OSError:
            return []
        name = f"server-{status.st_dev:x}-{status.st_ino:x}"
        return [f for f in glob.glob(f"/tmp/wine-*/{name}") + [f"/tmp/.wine-{os.getuid()}/{name}"] if os.path.isdir(f)]

    def end(self):
        """Ends the prefix's server, and every process of it with it, and takes away its folder."""
        folders = self.server_folders()
        try:
            subprocess.run(["timeout", "-k", "5", "20", "wineserver", "-k"], env=self.env(), capture_output=True,
                           timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            pass
        for folder in folders + self.server_folders():
            shutil.rmtree(folder, ignore_errors=True)
            try:
                os.rmdir(os.path.dirname(folder))
            except OSError:
                pass
