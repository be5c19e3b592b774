#!/usr/bin/env python3
"""The real program in a real window, fed through a pty at the line rate or as
a flood: whole-process CPU per MiB and the peak resident set (VmHWM).

Run under an X server, for example:
    xvfb-run -a -s "-screen 0 1280x800x24" bench/uart/real_window.py build/src/morvane

Cases (--case, several allowed): text, hex (150 KiB/s in 1 KiB writes for
--seconds), flood-text, flood-hex (--flood-mib written as fast as the pty takes
them). The program starts on a fresh data folder with the pty as its only
device (COM3) and the terminal page's open button is clicked with xdotool.
CPU is the process's user+system time from the first write until the reads
have stopped for a second (and, for a flood, the view has caught up, judged by
the CPU going quiet), per MiB written; the peak is VmHWM at the end.
"""
import argparse
import json
import os
import pty
import shutil
import subprocess
import tempfile
import time

MIB = 1024 * 1024
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def minor_faults(pid):
    # Pages first touched (fresh memory from the kernel), the whole process.
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[7])


def thread_cpu(pid):
    out = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            # Run time in ns, exact where the tick-based user and system times
            # are counted in 10 ms.
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        out[tid] = (name, ns / 1e9, switches(pid, tid))
    return out


def switches(pid, tid):
    # Times the thread went to sleep and was woken again: on a VM each wake-up
    # costs tens of microseconds, whatever the thread then does.
    try:
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def mixed_text(size):
    piece = "temperature=23.5 湿度=61% 状态正常 voltage=3.31V ".encode()
    line = b""
    while len(line) < 1000:
        line += piece
    line += b"\r\n"
    return (line * (size // len(line) + 1))[:size]


def window_of(pid):
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True, timeout=30).stdout.split()
    return out[-1] if out else None


def run_case(program, case, seconds, flood_mib, open_xy, shot, opts):
    hex_show = case.endswith("hex")
    flood = case.startswith("flood")
    work = tempfile.mkdtemp(prefix="morvane-real-")
    data_dir = os.path.join(work, "data")
    dev_dir = os.path.join(work, "dev")
    os.makedirs(data_dir)
    os.makedirs(dev_dir)
    settings = {
        "HexShow": {"t": "b", "v": hex_show},
        "UartIsUseComPort": {"t": "b", "v": True},
        "SerialConfigCOMSPortSelectedIndex": {"t": "i", "v": 2},  # COM3, the pty
        "SerialConfigBaudRate": {"t": "i", "v": 1500000},
    }
    with open(os.path.join(data_dir, "settings.json"), "w") as f:
        json.dump(settings, f)
    master, slave = pty.openpty()
    slave_name = os.ttyname(slave)
    os.symlink(slave_name, os.path.join(dev_dir, "ttyUSB0"))
    os.close(slave)
    env = dict(os.environ, MORVANE_DATA_DIR=data_dir, MORVANE_DEVICE_DIR=dev_dir)
    env.pop("QT_QPA_PLATFORM", None)
    err = open(opts.stderr, "w") if opts.stderr else subprocess.DEVNULL
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=err)
    try:
        win = window_of(proc.pid)
        time.sleep(3)
        stream = os.path.join(work, "stream.txt")
        if opts.stream:
            # The option pane scrolled to its end, the stream-file box checked and
            # the file named in the dialog; the open button has moved up by 80 px.
            subprocess.run(["xdotool", "mousemove", "--window", win, "368", "560"], check=True)
            for _ in range(10):
                subprocess.run(["xdotool", "click", "1"], check=True)
            time.sleep(0.5)
            subprocess.run(["xdotool", "mousemove", "--window", win, "14", "537", "click", "1"], check=True)
            time.sleep(2)
            subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
            subprocess.run(["xdotool", "type", stream], check=True)
            subprocess.run(["xdotool", "key", "Return"], check=True)
            time.sleep(1)
            if not os.path.exists(stream):
                raise RuntimeError("the stream file was not started")
            open_xy = (open_xy[0], open_xy[1] - 80)
        subprocess.run(["xdotool", "mousemove", "--window", win, str(open_xy[0]), str(open_xy[1]), "click", "1"],
                       check=True)
        # The notice shown on opening (no sleep block under a bare X server) has
        # gone before the measurement starts.
        time.sleep(5)
        if opts.size:
            w, h = opts.size.split("x")
            subprocess.run(["xdotool", "windowsize", win, w, h], check=True)
            time.sleep(1.5)
        fds = os.listdir(f"/proc/{proc.pid}/fd")
        if not any(os.path.realpath(f"/proc/{proc.pid}/fd/{fd}") == slave_name for fd in fds):
            raise RuntimeError("the program did not open the pty: check --open-at")
        os.set_blocking(master, True)
        if opts.idle:
            data = b""
        elif flood:
            data = os.urandom(flood_mib * MIB) if opts.random else mixed_text(flood_mib * MIB)
        else:
            data = mixed_text(int(seconds * 150 * 1024))
        cpu0 = cpu_seconds(proc.pid)
        faults0 = minor_faults(proc.pid)
        threads0 = thread_cpu(proc.pid)
        perf = None
        if opts.perf:
            perf = subprocess.Popen(["perf", "record", "-F", "4000"] + (["-g", "--call-graph", "dwarf,16384"] if not opts.flat else []) + ["-p",
                                     str(proc.pid), "-o", f"{opts.perf}-{case}.data"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t0 = time.monotonic()
        if opts.idle:
            time.sleep(seconds)
        elif flood:
            view = memoryview(data)
            off = 0
            while off < len(data):
                if opts.flood_rate:
                    delay = t0 + off / (opts.flood_rate * MIB) - time.monotonic()
                    if delay > 0:
                        time.sleep(delay)
                off += os.write(master, view[off:off + 65536])
        else:
            step = 1024 / (150 * 1024)
            for k in range(0, len(data), 1024):
                delay = t0 + (k // 1024) * step - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                os.write(master, data[k:k + 1024])
        written = time.monotonic() - t0
        # Until the process has been quiet for a second: the last frames are drawn.
        last = cpu_seconds(proc.pid)
        quiet_since = time.monotonic()
        while time.monotonic() - quiet_since < 1.0:
            time.sleep(0.25)
            now = cpu_seconds(proc.pid)
            if now - last > 0.02:
                quiet_since = time.monotonic()
            last = now
        cpu = last - cpu0
        faults = minor_faults(proc.pid) - faults0
        if perf:
            perf.send_signal(2)
            perf.wait(60)
        threads = {}
        wakes = {}
        exact = 0.0
        for tid, (name, c, w) in thread_cpu(proc.pid).items():
            before = threads0.get(tid, (name, 0.0, 0))
            spent = c - before[1]
            exact += spent
            if spent > 0.0005:
                threads[f"{name}/{tid}"] = round(spent, 3)
                wakes[f"{name}/{tid}"] = w - before[2]
        hwm = status(proc.pid, "VmHWM")
        if shot:
            subprocess.run(["/usr/bin/import", "-window", "root", f"{shot}-{case}.png"])
        mib = max(len(data), 1) / MIB
        if opts.stream:
            time.sleep(2)  # the file's last flush
            stream_mib = os.path.getsize(stream) / MIB
        return {
            "case": case,
            "MiB": round(mib, 2),
            "write_s": round(written, 2),
            "MiB_per_s": round(mib / written, 1),
            "cpu_s": round(cpu, 3),
            "cpu_s_per_MiB": round(cpu / mib, 3),
            # The same from the threads' exact run times (threads that ended
            # during the case are left out).
            "exact_cpu_s_per_MiB": round(exact / mib, 4),
            "VmHWM_MiB": round(hwm, 1),
            "minor_faults": faults,
            "thread_cpu_s": threads,
            "thread_wakeups": wakes,
        } | ({"stream_file_MiB": round(stream_mib, 1)} if opts.stream else {})
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        os.close(master)
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--case", action="append", choices=["text", "hex", "flood-text", "flood-hex"])
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--flood-mib", type=int, default=50)
    # Where the terminal page's open button sits in the window as it starts.
    ap.add_argument("--open-at", default="181,249", help="x,y of the open button in the window")
    ap.add_argument("--shot", default="", help="a screenshot at the end of each case, to this prefix")
    ap.add_argument("--random", action="store_true", help="floods of random bytes")
    ap.add_argument("--flood-rate", type=float, default=0, help="MiB/s of a flood (0: as fast as it goes)")
    ap.add_argument("--size", default="", help="WxH: the window resized after the port opened")
    ap.add_argument("--stream", action="store_true", help="received data streamed to a file too")
    ap.add_argument("--stderr", default="", help="the program's error output to this file")
    ap.add_argument("--idle", action="store_true", help="nothing written: the open port's own cost for --seconds")
    ap.add_argument("--perf", default="", help="perf record of the case to this prefix")
    ap.add_argument("--flat", action="store_true", help="perf without call graphs (less overhead)")
    args = ap.parse_args()
    xy = tuple(int(v) for v in args.open_at.split(","))
    for case in args.case or ["text", "hex"]:
        print(json.dumps(run_case(args.program, case, args.seconds, args.flood_mib, xy, args.shot, args)), flush=True)


if __name__ == "__main__":
    main()
