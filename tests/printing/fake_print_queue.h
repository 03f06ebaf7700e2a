#pragma once
// A stand-in for the CUPS client commands: small `lp`, `lpstat` and `cancel` scripts in a
// directory of their own that keep a queue in a text file, so the print spooler can be
// tested without a CUPS server. The setting VBTX_PRINT_QUEUE_BIN names the directory.
//
// The queue file holds one "ID NAME" line per waiting job, in queue order. A file "full" in
// the directory makes `lp` refuse with "Too many active jobs."; a file "down" makes
// `lpstat -r` report that the scheduler is not running. Every command appends its
// arguments, one line per call, to "<command>.args".

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vbtx::testing {

class FakePrintQueue {
 public:
  explicit FakePrintQueue(std::filesystem::path directory) : dir(std::move(directory)) {
    std::filesystem::create_directories(dir);
    write_script("lp", R"SH(#!/bin/sh
d=$(dirname "$0")
echo "$*" >> "$d/lp.args"
if [ -e "$d/full" ]; then echo "lp: Too many active jobs." >&2; exit 1; fi
title=""
while [ $# -gt 0 ]; do
  case "$1" in
    -t) title="$2"; shift 2;;
    -d) shift 2;;
    --) shift; break;;
    *) break;;
  esac
done
[ -r "$1" ] || { echo "lp: cannot access $1" >&2; exit 1; }
n=$(cat "$d/counter" 2>/dev/null || echo 0); n=$((n+1)); echo $n > "$d/counter"
echo "fake-$n $title" >> "$d/queue"
echo "request id is fake-$n (1 file(s))"
)SH");
    write_script("lpstat", R"SH(#!/bin/sh
d=$(dirname "$0")
echo "$*" >> "$d/lpstat.args"
case "$1" in
  -r) if [ -e "$d/down" ]; then echo "scheduler is not running"; exit 1; fi; echo "scheduler is running";;
  -o) [ -e "$d/queue" ] && while read id name; do echo "$id               user            1024   Mon 01 Jan 2024 10:00:00"; done < "$d/queue";;
esac
exit 0
)SH");
    write_script("cancel", R"SH(#!/bin/sh
d=$(dirname "$0")
echo "$*" >> "$d/cancel.args"
for id in "$@"; do
  [ -e "$d/queue" ] && grep -v "^$id " "$d/queue" > "$d/queue.new"; mv "$d/queue.new" "$d/queue"
done
exit 0
)SH");
  }

  // The queue as "ID NAME" lines.
  std::vector<std::string> queue() const { return lines("queue"); }
  std::vector<std::string> arguments(const std::string& command) const { return lines(command + ".args"); }
  void set_full(bool full) { flag("full", full); }
  void set_down(bool down) { flag("down", down); }
  // Puts a job into the queue as another client would.
  void add_foreign_job(const std::string& id, const std::string& name) {
    std::ofstream(dir / "queue", std::ios::app) << id << " " << name << "\n";
  }

  std::filesystem::path dir;

 private:
  void write_script(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    ::chmod((dir / name).c_str(), 0755);
  }
  void flag(const std::string& name, bool on) const {
    if (on)
      std::ofstream(dir / name) << "1\n";
    else
      std::filesystem::remove(dir / name);
  }
  std::vector<std::string> lines(const std::string& name) const {
    std::vector<std::string> out;
    std::ifstream in(dir / name);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
};

}  // namespace vbtx::testing
