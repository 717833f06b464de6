#!/usr/bin/env python3
"""Measures the application beside a bare web view and prints one table.

Run by bench/app/run.sh inside a virtual display, window manager and private D-Bus session; it
expects DISPLAY and DBUS_SESSION_BUS_ADDRESS to be set. Standard library only.
"""

import argparse
import datetime
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TASKS = 1000
OPEN_TASKS = 50
SHORTCUT = "ctrl+shift+space"
STAGES = ("loaded", "gtk_init", "gtk_ready", "view_created", "load_uri", "first_message")  # the probe's start-up marks


def log(text):
    print(text, file=sys.stderr, flush=True)


# ---- Process trees -----------------------------------------------------------------------------


def descendants(root_pid):
    """The process and every process below it (WebKit's web and network processes, the sandbox)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    tree, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def pss_kib(pid):
    """Pss, Pss_Anon and Pss_File of one process, in KiB."""
    found = {"Pss": 0, "Pss_Anon": 0, "Pss_File": 0}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key = line.split(":", 1)[0]
                if key in found:
                    found[key] = int(line.split()[1])
    except OSError:
        pass
    return found


def thread_cpu_ns(pid):
    """Time on a CPU of each thread of the process, in nanoseconds (the scheduler's own count,
    far finer than the clock ticks of /proc/<pid>/stat)."""
    used = {}
    try:
        threads = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return used
    for tid in threads:
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                used[(pid, int(tid))] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return used


def tree_pss(root_pid):
    parts = [(pid, process_name(pid), pss_kib(pid)) for pid in descendants(root_pid)]
    return sum(p[2]["Pss"] for p in parts), parts


def tree_cpu(root_pid):
    used = {}
    for pid in descendants(root_pid):
        used.update(thread_cpu_ns(pid))
    return used


# ---- Programs under test -----------------------------------------------------------------------


class Program:
    """One run of the program under test in its own HOME, optionally with the page probe."""

    def __init__(self, argv, home_template, probe=None, extra_env=None, control=True):
        self.home = tempfile.mkdtemp(prefix="quillomore-bench-home-")
        if home_template:
            shutil.copytree(home_template, self.home, dirs_exist_ok=True)
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local/state"),
        })
        env.update(extra_env or {})
        pass_fds = ()
        self.probe_out = self.probe_in = None
        if probe and not control:
            env["LD_PRELOAD"] = probe
            probe = None
        if probe:
            out_read, out_write = os.pipe()
            in_read, in_write = os.pipe()
            env["LD_PRELOAD"] = probe
            env["QUILLOMORE_BENCH_PROBE_OUT"] = str(out_write)
            env["QUILLOMORE_BENCH_PROBE_IN"] = str(in_read)
            pass_fds = (out_write, in_read)
        self.log_path = os.path.join(self.home, "program.log")
        self.log_file = open(self.log_path, "wb")
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=self.log_file, pass_fds=pass_fds)
        if probe:
            os.close(out_write)
            os.close(in_read)
            self.probe_out = out_read
            self.probe_buffer = b""
            self.probe_in = os.fdopen(in_write, "w")
        self.ready_ns = None
        self.stages = {}

    @property
    def pid(self):
        return self.process.pid

    def read_stdout_ready(self, timeout=30):
        """The reference's "ready <ns>" line."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self.process.stdout.readline().decode()
            if not line:
                break
            if line.startswith("ready "):
                return int(line.split()[1])
        raise RuntimeError("the program did not report ready; see " + self.log_path)

    def next_probe_line(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self.probe_buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.probe_out], [], [], left)[0]:
                raise TimeoutError(f"no answer from the program within {timeout} s; see {self.log_path}")
            chunk = os.read(self.probe_out, 1 << 20)
            if not chunk:
                raise RuntimeError("the probe closed its output; see " + self.log_path)
            self.probe_buffer += chunk
        line, self.probe_buffer = self.probe_buffer.split(b"\n", 1)
        return line.decode()

    def probe_line(self, want, timeout=60):
        while True:
            line = self.next_probe_line(timeout)
            if line.split(" ", 1)[0] in STAGES:
                self.stages[line.split()[0]] = int(line.split()[1])
                continue
            if line.startswith("frontend_ready "):
                self.ready_ns = int(line.split()[1])
                if want == "frontend_ready":
                    return line
                continue
            if want == "result" and (line.startswith("result ") or line.startswith("error ")):
                return line

    def wait_frontend_ready(self, timeout=30):
        if self.ready_ns is None:
            self.probe_line("frontend_ready", timeout)
        return self.ready_ns

    def page(self, body):
        """Runs the body of an async function in the page; answers its value."""
        self.probe_in.write(body.replace("\n", " ") + "\n")
        self.probe_in.flush()
        line = self.probe_line("result")
        if line.startswith("error "):
            raise RuntimeError("page script failed: " + line[6:])
        return json.loads(line[7:])

    def invoke(self, cmd, args=None):
        return self.page(f"return await window.__quillomore.invoke({json.dumps(cmd)}, {json.dumps(args or {})});")

    def stop(self):
        ended = self.process.poll()
        if ended is not None:
            self.log_file.flush()
            with open(self.log_path, "rb") as f:
                tail = f.read()[-4000:].decode(errors="replace")
            log(f"{self.process.args[0]} ended by itself with status {ended}; the end of its output:\n{tail}")
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        try:
            if self.probe_in:
                self.probe_in.close()
        except OSError:
            pass
        if self.probe_out is not None:
            os.close(self.probe_out)
        self.log_file.close()
        shutil.rmtree(self.home, ignore_errors=True)


class WindowWatch:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().split()

    def close(self):
        self.process.stdin.close()
        self.process.wait()


# ---- The data --------------------------------------------------------------------------------


def iso(instant):
    return instant.strftime("%Y-%m-%dT%H:%M:%S.") + f"{instant.microsecond // 1000:03d}Z"


def seed_home(bridge):
    """A HOME holding 1,000 tasks written by the command layer itself: 50 open, due in the coming
    weeks (so none is due), 950 completed."""
    home = tempfile.mkdtemp(prefix="quillomore-bench-seed-")
    now = datetime.datetime.now(datetime.timezone.utc)
    lines = []
    for i in range(TASKS):
        due = now + datetime.timedelta(days=7 + i % 30, minutes=i)
        task = {"title": f"Call the dentist about the appointment #{i}", "note": "bring the insurance card",
                "kind": "Reminder", "due_at": iso(due)}
        lines.append(json.dumps({"cmd": "create_task", "args": {"task": task}}))
    answers = run_bridge(bridge, home, lines)
    ids = [json.loads(a)["ok"]["id"] for a in answers]
    completes = [json.dumps({"cmd": "complete_task", "args": {"id": i}}) for i in ids[OPEN_TASKS:]]
    for answer in run_bridge(bridge, home, completes):
        if not answer.startswith('{"ok"'):
            raise RuntimeError("seeding failed: " + answer)
    return home


def run_bridge(bridge, home, lines):
    env = dict(os.environ, HOME=home)
    out = subprocess.run([bridge], input="\n".join(lines) + "\n", env=env, capture_output=True, text=True,
                         check=True).stdout
    answers = [line for line in out.splitlines() if line.startswith('{"ok"') or line.startswith('{"err"')]
    if len(answers) != len(lines):
        raise RuntimeError(f"the bridge answered {len(answers)} of {len(lines)} lines")
    return answers


def bridge_list_tasks(bridge, home, trials):
    """Milliseconds from writing a list_tasks line to reading its whole answer, median of trials."""
    work = tempfile.mkdtemp(prefix="quillomore-bench-bridge-")
    shutil.copytree(home, work, dirs_exist_ok=True)
    process = subprocess.Popen([bridge], env=dict(os.environ, HOME=work), stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE)
    line = b'{"cmd": "list_tasks", "args": {}}\n'
    times, size = [], 0
    for i in range(trials + 5):
        start = time.perf_counter_ns()
        process.stdin.write(line)
        process.stdin.flush()
        while True:
            answer = process.stdout.readline()
            if answer.startswith(b'{"ok"') or answer.startswith(b'{"err"') or not answer:
                break
        elapsed = time.perf_counter_ns() - start
        size = len(answer)
        if i >= 5:
            times.append(elapsed / 1e6)
    process.stdin.close()
    process.wait()
    shutil.rmtree(work, ignore_errors=True)
    return statistics.median(times), size


# ---- Measurements ------------------------------------------------------------------------------


def stripped_size(path):
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "stripped")
        subprocess.run(["strip", "-o", copy, path], check=True)
        return os.path.getsize(copy)


def start_to_ready(make, trials, ready):
    times, stages = [], []
    for _ in range(trials):
        program = make()
        try:
            times.append((ready(program) - program.started) / 1e6)
            if program.stages:
                stages.append({k: (v - program.started) / 1e6 for k, v in program.stages.items()})
        finally:
            program.stop()
        time.sleep(0.5)
    for key in STAGES:
        values = [s[key] for s in stages if key in s]
        if values:
            log(f"  start to {key}: median {statistics.median(values):.0f} ms")
    return statistics.median(times), times


def idle_costs(program, settle_s, cpu_s):
    """PSS of the tree settle_s after start, then the tree's CPU time over the next cpu_s."""
    delay = program.started / 1e9 + settle_s - time.monotonic()
    if delay > 0:
        time.sleep(delay)
    pss, parts = tree_pss(program.pid)
    if cpu_s <= 0:
        return {"pss_kib": pss, "parts": parts}
    before = tree_cpu(program.pid)
    t0 = time.monotonic()
    time.sleep(cpu_s)
    after = tree_cpu(program.pid)
    wall = time.monotonic() - t0
    # Threads that started in the window count whole; one that ended in it loses its last part.
    by_process = {}
    for key, ns in after.items():
        by_process[key[0]] = by_process.get(key[0], 0) + ns - before.get(key, 0)
    per_process = {process_name(pid): f"{ns / 1e6:.1f} ms" for pid, ns in by_process.items()}
    return {"pss_kib": pss, "parts": parts, "cpu_percent": 100.0 * sum(by_process.values()) / 1e9 / wall,
            "cpu_by_process": per_process}


def shortcut_trials(program, watch, trials):
    watch.ask(f"track {program.pid}")
    shown, drawn, settled = [], [], []
    misses = 0
    for _ in range(trials):
        if watch.ask("mapped")[1] != "0":
            program.invoke("hide_main_window")
            watch.ask("wait-unmap 2000")
        time.sleep(0.3)
        answer = watch.ask(f"press {SHORTCUT} 3000")
        if answer[0] != "shown":
            misses += 1
            continue
        pressed, mapped, first, last = (int(x) for x in answer[1:5])
        shown.append((mapped - pressed) / 1e6)
        drawn.append((first - pressed) / 1e6)
        settled.append((last - pressed) / 1e6)
    if watch.ask("mapped")[1] != "0":
        program.invoke("hide_main_window")
        watch.ask("wait-unmap 2000")
    return {"mapped": shown, "drawn": drawn, "settled": settled, "misses": misses}


def due_trials(program, watch, trials, lead_s):
    watch.ask(f"track {program.pid}")
    latencies, misses = [], 0
    for i in range(trials):
        if watch.ask("mapped")[1] != "0":
            program.invoke("hide_main_window")
            watch.ask("wait-unmap 2000")
        due_wall = time.time() + lead_s
        due_mono = time.monotonic_ns() + int(lead_s * 1e9)
        due = datetime.datetime.fromtimestamp(due_wall, datetime.timezone.utc)
        task = program.invoke("create_task", {"task": {"title": f"Bench reminder {i}", "kind": "Reminder",
                                                       "due_at": iso(due)}})
        answer = watch.ask(f"wait-map {int((lead_s + 12) * 1000)}")
        if answer[0] == "shown":
            latencies.append((int(answer[3]) - due_mono) / 1e6)
        else:
            misses += 1
        program.invoke("complete_task", {"id": task["id"]})
        program.invoke("hide_main_window")
        watch.ask("wait-unmap 3000")
        time.sleep(0.5 + (i % 5) * 0.9)  # spread the due instants over the watcher's period
    return {"latencies": latencies, "misses": misses}


def guarded(trials):
    """The trials' result, or nothing when the program under test ended or stopped answering."""
    try:
        return trials()
    except (RuntimeError, TimeoutError) as error:
        log(f"trials abandoned: {error}")
        return None


LIST_TASKS_SCRIPT = """
const times = [];
let size = 0;
for (let i = 0; i < %d; i++) {
  const t0 = performance.now();
  const tasks = await window.__quillomore.invoke('list_tasks', {});
  const t1 = performance.now();
  if (i >= 5) times.push(t1 - t0);
  size = tasks.length;
}
return {times, size};
"""


# ---- The table ---------------------------------------------------------------------------------


def fmt(value, unit, digits=1):
    if value is None:
        return "n/a"
    return f"{value:.{digits}f} {unit}"


def print_table(rows, cores):
    header = ("figure", "application", "reference", "target", "ratio", "verdict")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    print()
    print(f"Whole-application benchmark on {cores} cores ({os.uname().machine}, Xvfb)")
    line = " | ".join(h.ljust(w) for h, w in zip(header, widths))
    print(line)
    print("-+-".join("-" * w for w in widths))
    for r in rows:
        print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)))


def verdict(ok):
    if ok is None:
        return "n/a"
    return "meets" if ok else "MISSES"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--bridge", required=True)
    parser.add_argument("--watch", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--quick", action="store_true", help="fewer trials and shorter idle windows")
    parser.add_argument("--only", default="size,memory,start,list,shortcut,due",
                        help="comma-separated figures to measure")
    parser.add_argument("--cache-model", choices=("document-viewer", "document-browser", "web-browser"),
                        help="an experiment: run the application with this WebKit cache model (set by the probe)")
    options = parser.parse_args()
    app_env = {"QUILLOMORE_BENCH_PROBE_CACHE_MODEL": options.cache_model} if options.cache_model else {}
    only = set(options.only.split(","))

    settle_s, cpu_s, memory_rounds = (5, 10, 1) if options.quick else (15, 60, 3)
    start_n, list_n, shortcut_n, due_n = (3, 20, 5, 2) if options.quick else (10, 50, 30, 10)
    have_app = os.path.exists(options.app)
    if not have_app:
        log(f"{options.app} does not exist yet: only the reference and the bridge are measured")

    reference = [options.reference]
    app = [options.app]
    rows = []

    if "size" in only:
        app_size = stripped_size(options.app) / 1e6 if have_app else None
        ref_size = stripped_size(options.reference) / 1e6
        rows.append(("stripped executable with the embedded page", fmt(app_size, "MB", 2), fmt(ref_size, "MB", 2),
                     "<= 2 MB", "", verdict(None if app_size is None else app_size <= 2.0)))

    log("seeding 1,000 tasks through quillomore-bridge")
    home = seed_home(options.bridge)

    if "memory" in only:
        # The machine's other work can take clean file pages back from any of them, which moves
        # PSS by tens of MB between runs minutes apart: the two alternate, and medians are compared.
        log(f"idle costs: PSS {settle_s} s after start in {memory_rounds} alternating runs each, "
            f"then {cpu_s} s of CPU in the first, window hidden")
        idle = {"reference": [], "application": []}
        for round_index in range(memory_rounds):
            for name in ("reference", "application"):
                if name == "application" and not have_app:
                    continue
                if name == "reference":
                    program = Program(reference + ["--hide"], None)
                elif app_env:
                    program = Program(app, home, probe=options.probe, extra_env=app_env, control=False)
                else:
                    program = Program(app, home)
                try:
                    if name == "reference":
                        program.read_stdout_ready()
                    idle[name].append(idle_costs(program, settle_s, cpu_s if round_index == 0 else 0))
                finally:
                    program.stop()
        for name, runs in idle.items():
            for run in runs:
                log(f"  {name} PSS {run['pss_kib'] / 1024:.0f} MB: " + ", ".join(
                    f"{n} {kib['Pss'] / 1024:.0f} MB "
                    f"(anon {kib['Pss_Anon'] / 1024:.0f}, file {kib['Pss_File'] / 1024:.0f})"
                    for _, n, kib in run["parts"] if kib["Pss"]))
            if runs:
                log(f"  {name} CPU time by process: {runs[0]['cpu_by_process']}")
        ref_mb = statistics.median(r["pss_kib"] for r in idle["reference"]) / 1024
        app_mb = statistics.median(r["pss_kib"] for r in idle["application"]) / 1024 if have_app else None
        rows.append((f"memory, idle {settle_s} s, window hidden (PSS of the tree, median of {memory_rounds})",
                     fmt(app_mb, "MB", 0), fmt(ref_mb, "MB", 0), "<= 1.0x reference",
                     fmt(app_mb / ref_mb if app_mb else None, "x", 2),
                     verdict(None if app_mb is None else app_mb <= ref_mb)))
        ref_anon = statistics.median(sum(k["Pss_Anon"] for _, _, k in r["parts"]) for r in idle["reference"]) / 1024
        app_anon = (statistics.median(sum(k["Pss_Anon"] for _, _, k in r["parts"]) for r in idle["application"]) / 1024
                    if have_app else None)
        rows.append(("  (its anonymous part, which the machine's other work cannot take back)", fmt(app_anon, "MB", 0),
                     fmt(ref_anon, "MB", 0), "", fmt(app_anon / ref_anon if app_anon else None, "x", 2), ""))
        ref_cpu = idle["reference"][0]["cpu_percent"]
        app_cpu = idle["application"][0]["cpu_percent"] if have_app else None
        rows.append((f"CPU, idle {cpu_s} s, window hidden (% of one core)", fmt(app_cpu, "%", 3),
                     fmt(ref_cpu, "%", 3), "<= 0.1 % and <= reference",
                     fmt(app_cpu / ref_cpu if app_cpu and ref_cpu else None, "x", 2),
                     verdict(None if app_cpu is None else app_cpu <= 0.1 and app_cpu <= ref_cpu)))

    if "start" in only:
        log(f"start to ready, {start_n} runs each")
        ref_start, ref_all = start_to_ready(lambda: Program(reference, None), start_n,
                                            lambda p: p.read_stdout_ready())
        log(f"  reference: {[round(t) for t in ref_all]}")
        app_start = None
        if have_app:
            try:
                app_start, app_all = start_to_ready(
                    lambda: Program(app, home, probe=options.probe, extra_env=app_env), start_n,
                    lambda p: p.wait_frontend_ready())
                log(f"  application: {[round(t) for t in app_all]}")
            except TimeoutError as error:
                log(f"  application: the page never called frontend_ready ({error})")
        rows.append(("start to frontend_ready (reference: load finished), median", fmt(app_start, "ms", 0),
                     fmt(ref_start, "ms", 0), "<= 1.5x reference",
                     fmt(app_start / ref_start if app_start else None, "x", 2),
                     verdict(None if app_start is None else app_start <= 1.5 * ref_start)))

    interactive = have_app and ({"list", "shortcut", "due"} & only)
    if "list" in only:
        bridge_ms, bridge_bytes = bridge_list_tasks(options.bridge, home, list_n)
        log(f"list_tasks through quillomore-bridge: median {bridge_ms:.2f} ms, {bridge_bytes} bytes")
    program = watch = None
    try:
        if interactive:
            program = Program(app, home, probe=options.probe, extra_env=app_env)
            try:
                program.wait_frontend_ready()
            except TimeoutError:
                log("the page never called frontend_ready: the watcher idles, so no overlay can come")
                only.discard("due")
            time.sleep(2)
            watch = WindowWatch(options.watch)
        if "list" in only:
            page_ms = None
            if program:
                answer = program.page(LIST_TASKS_SCRIPT % (list_n + 5))
                page_ms = statistics.median(answer["times"])
                log(f"list_tasks in the page: mean {statistics.mean(answer['times']):.2f} ms "
                    "(the page's clock counts whole milliseconds)")
                log(f"list_tasks in the page: {answer['size']} tasks, times {sorted(answer['times'])}")
            rows.append(("list_tasks, 1,000 tasks, page-side invoke, median", fmt(page_ms, "ms", 2),
                         fmt(bridge_ms, "ms", 2) + " (bridge)", "<= 2x bridge",
                         fmt(page_ms / bridge_ms if page_ms else None, "x", 2),
                         verdict(None if page_ms is None else page_ms <= 2 * bridge_ms)))
        if "shortcut" in only:
            result = guarded(lambda: shortcut_trials(program, watch, shortcut_n)) if program else None
            drawn = statistics.median(result["drawn"]) if result and result["drawn"] else None
            if result:
                log(f"shortcut: mapped {sorted(round(x, 1) for x in result['mapped'])}")
                log(f"shortcut: drawn {sorted(round(x, 1) for x in result['drawn'])}")
                log(f"shortcut: settled {sorted(round(x, 1) for x in result['settled'])}; misses {result['misses']}")
            rows.append((f"shortcut to panel mapped and drawn, median of {shortcut_n}", fmt(drawn, "ms", 1), "",
                         "<= 50 ms", "", verdict(None if drawn is None else drawn <= 50 and not result["misses"])))
            settled = statistics.median(result["settled"]) if result and result["settled"] else None
            rows.append(("  (the same to its last drawing before 250 ms of quiet)", fmt(settled, "ms", 1), "", "",
                         "", ""))
        if "due" in only:
            result = guarded(lambda: due_trials(program, watch, due_n, 1.5)) if program else None
            worst = max(result["latencies"]) if result and result["latencies"] else None
            if result:
                log(f"due to overlay drawn: {sorted(round(x) for x in result['latencies'])}; misses {result['misses']}")
            rows.append((f"due reminder to overlay drawn, worst of {due_n}",
                         fmt(worst / 1000 if worst else None, "s", 2), "", "<= 5.5 s", "",
                         verdict(None if worst is None else worst <= 5500 and not result["misses"])))
    finally:
        if watch:
            watch.close()
        if program:
            program.stop()
        shutil.rmtree(home, ignore_errors=True)

    print_table(rows, os.cpu_count())


if __name__ == "__main__":
    main()
