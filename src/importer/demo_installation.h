#pragma once
// A ready installation of the suite on the sample case: what `vbtx demo DIR` makes.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vbtx::importer {

struct DemoInstallation {
  std::filesystem::path directory;
  std::string case_id;
  std::string case_title;
  std::vector<std::string> documents;  // "PELLNGTN 1: NORA PELLINGTON, pages 1 to 44"
};

// The demo cannot be made in this folder (it already holds an installation or a case of the
// sample's ID); nothing was changed.
class DemoRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes `directory` (created when missing) the program directory of an installation: a
// signed VBTX.CTL with the default colours; the sample volumes imported there; the sample case
// established (its .CAS, with the empty master index .DIC and .DIX) and every volume added to
// it in case order, with its annotation file prepared; the control file naming the sample case
// as the current case; the case indexed into its master index; the help page HELP.DAT. A folder that already holds
// VBTX.CTL or a file of the sample case is refused with DemoRefused. Failures of the files are RunTimeError.
DemoInstallation make_demo_installation(const std::filesystem::path& directory);

}  // namespace vbtx::importer
