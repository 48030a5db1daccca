#!/usr/bin/python3
"""A share for the tests and benchmarks: a FUSE file system that passes every
request through to a real folder, and can be told, while it is mounted, to
answer each request only after a delay (a NAS over Wi-Fi), to hang on named
files until told otherwise, or to refuse every request with an error
(EACCES, ENOTCONN, EIO...). A hung request of a process that is ending is
let go with EINTR, as the killable waits of network file systems let a
killed process end. It counts the requests it answers, by kind.

Run as a file system:  slow_share.py <folder> <mount point> <control file> [<device>]
Given a device ("/dev/..."), the mount is named after it, so that the drive
list shows the share as a drive (as it shows one mounted under /mnt).
The control file holds JSON, read again whenever it changes:
  {"delay_ms": 200, "hang": ["*.mp3"], "error": "EACCES"}
Every key may be left out. The counts of the requests answered are written
beside the control file (<control file>.counts, JSON) a few times a second.

From a test, SlowShare mounts one and unmounts it again (always: use it in
a with statement).
"""
import errno
import fnmatch
import json
import os
import subprocess
import sys
import threading
import time


class SlowShare:
    """Mounts a slow share of `folder` at `mount` for the length of a with
    statement; control(...) changes what it does, counts() gives the
    requests answered so far."""

    def __init__(self, folder, mount, device=None, **control):
        self.folder, self.mount, self.device = folder, mount, device
        self.control_file = mount.rstrip("/") + ".control"
        self.proc = None
        self.control(**control)

    def control(self, **control):
        tmp = self.control_file + ".tmp"
        with open(tmp, "w") as f:
            json.dump(control, f)
        os.replace(tmp, self.control_file)
        self.wait_applied()

    def wait_applied(self):
        if self.proc is None:
            return
        seen = self.control_file + ".seen"
        end = time.time() + 10
        while time.time() < end:
            try:
                with open(seen) as a, open(self.control_file) as b:
                    if a.read() == b.read():
                        return
            except OSError:
                pass
            time.sleep(0.02)

    def counts(self):
        try:
            with open(self.control_file + ".counts") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def __enter__(self):
        os.makedirs(self.mount, exist_ok=True)
        for stale in (".counts", ".seen"):
            if os.path.exists(self.control_file + stale):
                os.remove(self.control_file + stale)
        named = [self.device] if self.device else []
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), self.folder, self.mount,
                                      self.control_file] + named, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.time() + 20
        while not os.path.ismount(self.mount):
            if self.proc.poll() is not None or time.time() > end:
                self.__exit__(None, None, None)
                raise RuntimeError("the slow share did not mount (is fuse3 installed and /dev/fuse there?)")
            time.sleep(0.05)
        self.wait_applied()
        return self

    def drop(self):
        """The share drops, as when its server goes away: the file system's
        process is killed, and each request on the mount fails with
        ENOTCONN until mount_again()."""
        self.proc.kill()
        self.proc.wait()
        self.proc = None

    def mount_again(self):
        self.__exit__(None, None, None)
        self.__enter__()

    def __exit__(self, *exc):
        # Hung requests are let go first, so that nothing waits on them.
        try:
            self.control()
        except OSError:
            pass
        subprocess.run(["fusermount3", "-u", "-z", self.mount], stderr=subprocess.DEVNULL)
        if self.proc is not None:
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                # Killing the file system ends the requests still open.
                self.proc.kill()
                self.proc.wait()
        self.proc = None
        return False


def ending(thread):
    """Whether the process of a thread is gone or ending (its main thread a
    zombie, waiting for the others)."""
    try:
        with open("/proc/%d/status" % thread) as f:
            group = next(line.split()[1] for line in f if line.startswith("Tgid:"))
        with open("/proc/%s/stat" % group) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, StopIteration, IndexError):
        return True
    return state in ("Z", "X")


def serve(folder, mount, control_file, device=None):
    from fusepy import FUSE, FuseOSError, Operations, fuse_get_context

    class Share(Operations):
        def __init__(self):
            self.root = os.path.realpath(folder)
            self.lock = threading.Lock()
            self.settings = {}
            self.stamp = None
            self.counts = {}
            self.reload()
            threading.Thread(target=self.write_counts, daemon=True).start()

        def reload(self):
            try:
                st = os.stat(control_file)
                stamp = (st.st_mtime_ns, st.st_ino)
                if stamp == self.stamp:
                    return
                with open(control_file) as f:
                    text = f.read()
                settings = json.loads(text)
            except (OSError, ValueError):
                return
            with self.lock:
                self.settings, self.stamp = settings, stamp
            with open(control_file + ".seen.tmp", "w") as f:
                f.write(text)
            os.replace(control_file + ".seen.tmp", control_file + ".seen")

        def write_counts(self):
            last = None
            while True:
                time.sleep(0.1)
                self.reload()
                with self.lock:
                    counts = dict(self.counts)
                if counts != last:
                    with open(control_file + ".counts.tmp", "w") as f:
                        json.dump(counts, f)
                    os.replace(control_file + ".counts.tmp", control_file + ".counts")
                    last = counts

        def __call__(self, op, path, *args):
            # libfuse asks for "lock" within a flush: no request of its own.
            if op == "lock":
                return super().__call__(op, path, *args)
            self.reload()
            settings = self.settings
            name = os.path.basename(path)
            caller = fuse_get_context()[2]
            while any(fnmatch.fnmatch(name, p) for p in settings.get("hang", [])):
                # As a network file system's killable wait: a process that
                # is ending is let go.
                if ending(caller):
                    raise FuseOSError(errno.EINTR)
                time.sleep(0.05)
                self.reload()
                settings = self.settings
            delay = settings.get("delay_ms", 0)
            if delay:
                time.sleep(delay / 1000.0)
            with self.lock:
                self.counts[op] = self.counts.get(op, 0) + 1
            error = settings.get("error")
            if error and path != "/" and op not in ("destroy", "init", "statfs"):
                raise FuseOSError(getattr(errno, error))
            return super().__call__(op, path, *args)

        def real(self, path):
            return self.root + path

        def access(self, path, mode):
            if not os.access(self.real(path), mode):
                raise FuseOSError(errno.EACCES)

        def getattr(self, path, fh=None):
            st = os.fstat(fh) if fh is not None else os.lstat(self.real(path))
            return {k: getattr(st, k) for k in ("st_atime", "st_ctime", "st_gid", "st_mode", "st_mtime", "st_nlink",
                                                  "st_size", "st_uid")}

        def readdir(self, path, fh):
            # With each entry's type, as a network share lists a folder.
            entries = [(".", None, 0), ("..", None, 0)]
            with os.scandir(self.real(path)) as found:
                for e in found:
                    entries.append((e.name, {"st_mode": e.stat(follow_symlinks=False).st_mode}, 0))
            return entries

        def readlink(self, path):
            return os.readlink(self.real(path))

        def statfs(self, path):
            st = os.statvfs(self.real(path))
            return {k: getattr(st, k) for k in ("f_bavail", "f_bfree", "f_blocks", "f_bsize", "f_favail", "f_ffree",
                                                  "f_files", "f_flag", "f_frsize", "f_namemax")}

        def open(self, path, flags):
            return os.open(self.real(path), flags)

        def create(self, path, mode, fi=None):
            return os.open(self.real(path), os.O_WRONLY | os.O_CREAT | os.O_EXCL, mode)

        def read(self, path, size, offset, fh):
            return os.pread(fh, size, offset)

        def write(self, path, data, offset, fh):
            return os.pwrite(fh, data, offset)

        def truncate(self, path, length, fh=None):
            if fh is not None:
                os.ftruncate(fh, length)
            else:
                os.truncate(self.real(path), length)

        def flush(self, path, fh):
            return 0

        def fsync(self, path, datasync, fh):
            os.fdatasync(fh) if datasync else os.fsync(fh)

        def release(self, path, fh):
            os.close(fh)

        def unlink(self, path):
            os.unlink(self.real(path))

        def rename(self, old, new):
            os.rename(self.real(old), self.real(new))

        def mkdir(self, path, mode):
            os.mkdir(self.real(path), mode)

        def rmdir(self, path):
            os.rmdir(self.real(path))

        def chmod(self, path, mode):
            os.chmod(self.real(path), mode)

        def chown(self, path, uid, gid):
            os.chown(self.real(path), uid, gid)

        def utimens(self, path, times=None):
            os.utime(self.real(path), times)

        def symlink(self, target, source):
            os.symlink(source, self.real(target))

        def link(self, target, source):
            os.link(self.root + source, self.real(target))

    # Writes of up to 128 KiB a request, as a network share takes them.
    named = {"fsname": device} if device else {}
    FUSE(Share(), mount, foreground=True, nothreads=False, big_writes=True, **named)


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: slow_share.py <folder> <mount point> <control file> [<device>]")
    serve(*sys.argv[1:])
