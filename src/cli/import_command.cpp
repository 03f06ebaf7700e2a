// `vbtx import FILE... [--name NAME] [--volume N] [...]`: converts transcripts (plain text in
// any of the usual encodings, or PDF with a text layer) into document file sets NAME.Xv, .Tv,
// .Dv and an empty .Ev. Several files are converted at the same time on all cores, each into
// the document named after its file.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "importer/transliteration.h"
#include "importer/volume_import.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "platform/standard_streams.h"

namespace vbtx::cli {
namespace {

namespace fs = std::filesystem;

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx import FILE --name NAME [--volume N] [--witness W] [--date MM/DD/YY]\n"
               "                   [--reporter R] [--firm F] [--case-name C] [--first-page P]\n"
               "                   [--out DIR] [--dir DIR] [--replace]\n"
               "       vbtx import FILE... [--volume N] [--out DIR] [--dir DIR] [--replace]\n\n"
               "Converts a transcript into the document NAME.XN, NAME.TN, NAME.DN and an empty\n"
               "annotation file NAME.EN in DIR. A transcript is a text file (UTF-8, UTF-16, Latin-1\n"
               "or Windows-1252) or a PDF with a text layer: pages separated by form feeds or page\n"
               "numbers at the top or the foot of the pages, line numbers 1-32 at the start of the\n"
               "lines; two pages printed side by side are split into their pages. Running headers\n"
               "and footers are left out. With several files (and no --name), each file becomes\n"
               "the document named after it (FILE's name without its extension, in upper case),\n"
               "and the files are converted in parallel.\n\n"
               "  --name NAME       document name, 1-8 letters, digits, \"-\" or \"_\"\n"
               "  --volume N        volume number, 1-99 (default 1)\n"
               "  --witness W       witness name (18 characters)\n"
               "  --date MM/DD/YY   transcript date\n"
               "  --reporter R      court reporter (18 characters)\n"
               "  --firm F          reporting firm (26 characters)\n"
               "  --case-name C     case name (26 characters)\n"
               "  --first-page P    number of the first page; the transcript's own page numbers\n"
               "                    move by the same amount (default: the transcript's, or 1)\n"
               "  --out DIR         output folder (default: the current directory)\n"
               "  --dir DIR         program directory whose cases are updated when a volume they\n"
               "                    hold is converted again (default: the current directory)\n"
               "  --replace         convert again a volume that exists already; its annotation\n"
               "                    file (the user's notes, issues, cross-references, marks) is kept\n"
               "                    as it is, and the new text's line flags and page marks are\n"
               "                    set from it\n\n"
               "What was repaired in a faulty transcript (misread line numbers, time stamps,\n"
               "typographic characters) is listed on standard error with page and line.\n"
               "Words 131-430 of the dictionary are the common words that are never indexed\n"
               "(docs/common-words.md). A transcript of more than 500 pages, of pages with more than\n"
               "32 lines or of too many different words is refused: split it into volumes.\n"
               "Exit status: 0 all converted, 1 a file was refused or not written, 2 bad usage.\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx import: %s\n", message.c_str());
  return 2;
}

bool valid_date(const std::string& d) {
  if (d.size() != 8 || d[2] != '/' || d[5] != '/') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (d[i] < '0' || d[i] > '9') return false;
  int month = (d[0] - '0') * 10 + (d[1] - '0');
  int day = (d[3] - '0') * 10 + (d[4] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::optional<int> number_argument(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int n = std::stoi(text);
  if (n < low || n > high) return std::nullopt;
  return n;
}

const char* annotation_kind(AnnotationType type) {
  switch (type) {
    case AnnotationType::note: return "note";
    case AnnotationType::issue: return "issue";
    case AnnotationType::cross_reference: return "cross-reference";
    case AnnotationType::marker: return "page marker";
  }
  return "annotation";
}

// What the import of one file printed, kept until the file's turn comes.
struct FileOutcome {
  std::string out, err;
  bool refused = false;  // the file was refused or its volume not written
  int pages = 0;
  int status = 0;  // for a single file: 0, 1 or 2
};

void append(std::string& to, const std::string& line) { to += line + "\n"; }

// A file converted: its outcome when it was refused or not written, otherwise its summary
// (with the volume's pending files when the commit was deferred).
struct Conversion {
  FileOutcome outcome;
  std::optional<importer::ImportSummary> summary;
};

// With several files each message names its file.
std::string speaker(const std::string& file, bool list_files) {
  return list_files ? "vbtx import: " : "vbtx import: " + file + ": ";
}

FileOutcome not_written(const std::string& who, const importer::VolumeNotWritten& e) {
  FileOutcome r;
  append(r.err, who + e.what());
  r.refused = true;
  r.status = 1;
  return r;
}

Conversion convert_one(const std::string& file, const std::string& name, int volume,
                       const importer::ImportOptions& options, const fs::path& out, bool list_files) {
  Conversion c;
  FileOutcome& r = c.outcome;
  const std::string who = speaker(file, list_files);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    append(r.err, who + "cannot read the transcript (no such file). Nothing was written.");
    r.refused = true;
    r.status = 2;
    return c;
  }
  if (std::string why = importer::check_base_name(name); !why.empty()) {
    append(r.err, who + "the document name \"" + name + "\" cannot be used: " + why +
                      ". Rename the file, or import it alone with --name. Nothing was written.");
    r.refused = true;
    r.status = 2;
    return c;
  }
  try {
    c.summary = importer::import_transcript_file(file, out, name, volume, options);
  } catch (const importer::TranscriptRefused& e) {
    append(r.err, who + "the transcript is refused: " + e.what() + " Nothing was written.");
    r.refused = true;
    r.status = 2;
  } catch (const importer::VolumeNotWritten& e) {
    r = not_written(who, e);
  } catch (const RunTimeError& e) {
    append(r.err, who + dos_error_text(e.number()) + " (" + e.detail() + "). Nothing was written.");
    r.refused = true;
    r.status = 1;
  }
  return c;
}

// What the import of a volume that is in place prints.
FileOutcome describe_imported(const importer::ImportSummary& summary, bool list_files) {
  FileOutcome r;
  const std::string volume_name = summary.base_name + " volume " + std::to_string(summary.volume);
  if (!summary.recovered.empty()) append(r.err, "vbtx import: " + summary.recovered);
  for (const auto& rep : summary.repairs) append(r.err, "vbtx import: " + importer::describe(rep));
  for (const auto& lost : summary.lost_annotations)
    append(r.err, "vbtx import: " + volume_name + ": the " + annotation_kind(lost.type) + " of page " +
                      std::to_string(lost.page) + " line " + std::to_string(lost.line) +
                      " is kept in the annotation file, but the new text has no such line.");
  std::string line = volume_name + ": pages " + std::to_string(summary.first_page) + " to " +
                     std::to_string(summary.last_page) + ", " + std::to_string(summary.lines_per_page) +
                     " lines per page, " + std::to_string(summary.numbered_lines) + " numbered lines, " +
                     std::to_string(summary.words) + " indexed words";
  if (!summary.repairs.empty()) line += ", " + std::to_string(summary.repairs.size()) + " repairs (listed above)";
  append(r.out, line);
  if (summary.annotations_kept) append(r.out, "The annotations of the earlier conversion are kept.");
  for (const auto& c : summary.cases)
    append(r.out, volume_name + " is in case " + c +
                      ": it will be searched without the master index until the next indexing run.");
  if (list_files)
    for (const auto& f : summary.files) append(r.out, "  " + f.string());
  r.pages = summary.last_page - summary.first_page + 1;
  return r;
}

FileOutcome import_one(const std::string& file, const std::string& name, int volume,
                       const importer::ImportOptions& options, const fs::path& out, bool list_files) {
  Conversion c = convert_one(file, name, volume, options, out, list_files);
  return c.summary ? describe_imported(*c.summary, list_files) : c.outcome;
}

// The document name of a file: its name without the extension, in upper case.
std::string name_of_file(const std::string& file) {
  std::string stem = fs::path(file).stem().string();
  for (char& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return stem;
}

std::string clock_text(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
  return buffer;
}

// The output folder's file system, synced as a whole for each group of volumes; nothing when
// the folder cannot be made or opened (each volume then goes in place on its own, and says
// why it cannot).
std::unique_ptr<FileSystemSync> output_file_system(const fs::path& out) {
  std::error_code ec;
  fs::create_directories(out, ec);
  try {
    return std::make_unique<FileSystemSync>(out);
  } catch (const RunTimeError&) {
    return nullptr;
  }
}

// Several files into one folder, converted on all cores. A converted volume's new files are
// written without a sync; a committer puts the volumes in place in groups (whatever has been
// converted while the group before was being committed), with one sync of the file system
// and two of the folder for the whole group (importer/volume_commit.h). The messages of each
// file are written in file order once its volume is in place or has failed.
int import_many(const std::vector<std::string>& files, int volume, const importer::ImportOptions& options,
                const fs::path& out) {
  const std::size_t n = files.size();
  std::vector<std::string> names(n);
  std::vector<FileOutcome> outcomes(n);
  std::vector<bool> skip(n, false);
  std::map<std::string, std::size_t> first_of_name;
  for (std::size_t i = 0; i < n; ++i) {
    names[i] = name_of_file(files[i]);
    auto [at, fresh] = first_of_name.emplace(names[i], i);
    if (!fresh) {
      skip[i] = true;
      outcomes[i].refused = true;
      append(outcomes[i].err, "vbtx import: " + files[i] + ": its document name " + names[i] + " is that of " +
                                  files[at->second] + " as well. Import it alone with --name. Nothing was written.");
    }
  }
  // Opened before any volume is written, so that its sync reports their write-back errors.
  const std::unique_ptr<FileSystemSync> file_system = output_file_system(out);
  // The output folder is read once for all the files (names sorted as the importer looks
  // them up, in upper case).
  importer::ImportOptions many = options;
  many.defer_commit = file_system != nullptr;
  {
    auto names = std::make_shared<std::vector<std::string>>();
    std::error_code ec;
    for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec))
      names->push_back(it->path().filename().string());
    std::sort(names->begin(), names->end(),
              [](const std::string& a, const std::string& b) { return upper_case(a) < upper_case(b); });
    many.folder_names = std::move(names);
  }
  const bool terminal = is_terminal(StandardStream::error);
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable converted;  // a volume is waiting for the committer, or the workers are done
  std::vector<std::pair<std::size_t, importer::ImportSummary>> waiting;
  std::size_t workers_left = 0;
  std::size_t done = 0;
  long pages = 0;
  std::size_t printed = 0;  // outcomes already written, in file order
  const auto start = std::chrono::steady_clock::now();
  std::vector<bool> ready(n, false);
  for (std::size_t i = 0; i < n; ++i) ready[i] = skip[i];
  auto progress = [&] {
    if (!terminal) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double eta = done > 0 ? elapsed / static_cast<double>(done) * static_cast<double>(n - done) : 0;
    std::fprintf(stderr, "\r\033[KImporting: %zu of %zu files, %ld pages, %s left", done, n, pages,
                 clock_text(eta).c_str());
    std::fflush(stderr);
  };
  auto write_ready = [&] {
    bool wrote = false;
    while (printed < n && ready[printed]) {
      if (!wrote && terminal) std::fprintf(stderr, "\r\033[K");
      wrote = true;
      std::fputs(outcomes[printed].out.c_str(), stdout);
      std::fflush(stdout);
      std::fputs(outcomes[printed].err.c_str(), stderr);
      ++printed;
    }
  };
  // Called with the mutex held.
  auto finish = [&](std::size_t i, FileOutcome r) {
    outcomes[i] = std::move(r);
    ready[i] = true;
    ++done;
    pages += outcomes[i].pages;
  };
  // The old files that the commits replaced, still open: closing one frees its blocks, which
  // takes the file system a while (it trims them, mounted with discard) but hardly any
  // processor time, so a few threads of their own close them beside the conversions.
  std::vector<FileHold> freed;
  std::condition_variable to_free;  // old files to close, or the committer is done
  bool committed_all = false;
  auto releaser = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      to_free.wait(lock, [&] { return !freed.empty() || committed_all; });
      if (freed.empty()) return;
      FileHold hold = std::move(freed.back());
      freed.pop_back();
      lock.unlock();
      hold = FileHold();
      lock.lock();
    }
  };
  auto worker = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= n) break;
      if (skip[i]) continue;
      Conversion c = convert_one(files[i], names[i], volume, many, out, false);
      std::lock_guard lock(mutex);
      if (c.summary && c.summary->pending) {
        waiting.emplace_back(i, std::move(*c.summary));
        converted.notify_one();
        continue;
      }
      finish(i, c.summary ? describe_imported(*c.summary, false) : std::move(c.outcome));
      write_ready();
      progress();
    }
    std::lock_guard lock(mutex);
    if (--workers_left == 0) converted.notify_one();
  };
  auto committer = [&] {
    std::vector<FileHold> replaced;
    for (;;) {
      std::vector<std::pair<std::size_t, importer::ImportSummary>> group;
      {
        std::unique_lock lock(mutex);
        converted.wait(lock, [&] { return !waiting.empty() || workers_left == 0; });
        if (waiting.empty()) break;
        group.swap(waiting);
      }
      std::vector<importer::PendingVolume> volumes;
      volumes.reserve(group.size());
      for (auto& [i, summary] : group) volumes.push_back(std::move(*summary.pending));
      importer::commit_volumes(volumes, options.program_directory, file_system.get(), {}, &replaced);
      std::lock_guard lock(mutex);
      for (std::size_t k = 0; k < group.size(); ++k) {
        auto& [i, summary] = group[k];
        if (volumes[k].failure) {
          finish(i, not_written(speaker(files[i], false), *volumes[k].failure));
        } else {
          summary.cases = std::move(volumes[k].cases);
          finish(i, describe_imported(summary, false));
        }
      }
      write_ready();
      progress();
      for (FileHold& h : replaced) freed.push_back(std::move(h));
      replaced.clear();
      to_free.notify_all();
    }
    std::lock_guard lock(mutex);
    committed_all = true;
    to_free.notify_all();
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min<std::size_t>(cores, n);
  workers_left = threads;
  std::vector<std::thread> pool;
  pool.emplace_back(committer);
  // A close waits on the device rather than on a core: enough at once to keep a device that
  // trims freed blocks busy.
  constexpr int releasers = 8;
  for (int t = 0; t < releasers; ++t) pool.emplace_back(releaser);
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  {
    std::lock_guard lock(mutex);
    write_ready();
  }
  if (terminal) std::fprintf(stderr, "\r\033[K");
  std::size_t refused = 0;
  for (const auto& o : outcomes) refused += o.refused;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stdout, "%zu of %zu files imported (%ld pages) in %.1f s; %zu refused.\n", n - refused, n, pages,
               elapsed, refused);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vbtx import: standard output could not be written\n");
    return 2;
  }
  return refused > 0 ? 1 : 0;
}

int run_import(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::optional<std::string> name, volume_text, first_page_text;
  fs::path out = ".";
  importer::ImportOptions options;
  struct TextOption {
    const char* flag;
    std::string* value;
    std::size_t width;
  };
  const TextOption text_options[] = {{"--witness", &options.witness, 18},
                                     {"--date", &options.date, 8},
                                     {"--reporter", &options.reporter, 18},
                                     {"--firm", &options.firm, 26},
                                     {"--case-name", &options.case_name, 26}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    bool taken = false;
    for (const TextOption& t : text_options) {
      if (a != t.flag) continue;
      auto v = value();
      if (!v) return bad_input(std::string(t.flag) + " needs a value");
      // The field holds code page 437 characters, as the screens show them.
      const std::string stored = importer::cp437_field_text(*v);
      if (stored.size() > t.width)
        return bad_input(std::string(t.flag) + " \"" + *v + "\" is longer than " + std::to_string(t.width) +
                         " characters");
      *t.value = *v;
      taken = true;
    }
    if (taken) continue;
    if (a == "--replace") {
      options.replace = true;
    } else if (a == "--name" || a == "--volume" || a == "--first-page" || a == "--out" || a == "--dir") {
      auto v = value();
      if (!v) return bad_input(a + " needs a value");
      if (a == "--name")
        name = *v;
      else if (a == "--volume")
        volume_text = *v;
      else if (a == "--first-page")
        first_page_text = *v;
      else if (a == "--out")
        out = *v;
      else
        options.program_directory = *v;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return bad_input("unknown option " + a + " (vbtx import --help)");
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    print_usage(stderr);
    return 2;
  }
  int volume = 1;
  if (volume_text) {
    auto v = number_argument(*volume_text, 1, 99);
    if (!v) return bad_input("--volume must be a number from 1 to 99");
    volume = *v;
  }
  if (!options.date.empty() && !valid_date(options.date)) return bad_input("--date must be MM/DD/YY");
  if (first_page_text) {
    auto p = number_argument(*first_page_text, 1, 99999);
    if (!p) return bad_input("--first-page must be a number from 1 to 99999");
    options.first_page = *p;
  }
  if (files.size() > 1) {
    if (name)
      return bad_input(
          "--name names one document: give one file, or leave --name out to name each "
          "document after its file");
    return import_many(files, volume, options, out);
  }
  if (!name) {
    print_usage(stderr);
    return 2;
  }
  if (std::string why = importer::check_base_name(*name); !why.empty()) return bad_input("--name: " + why);
  FileOutcome r = import_one(files[0], *name, volume, options, out, true);
  std::fputs(r.out.c_str(), stdout);
  std::fputs(r.err.c_str(), stderr);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vbtx import: standard output could not be written\n");
    return 2;
  }
  return r.status;
}

const CommandRegistration registration{"import", "convert transcripts (text or PDF) into documents", run_import};

}  // namespace
}  // namespace vbtx::cli
