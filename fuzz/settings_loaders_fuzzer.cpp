// The three loaders that read the settings archive at start-up: GetSiteInfo, GetBranding
// (with its pictures and the notes table seed) and GetMemoText. The input's parts become the
// archive's entries, written with the settings password as a branded copy holds them, so
// the loaders see every kind of text and picture; the ZIP layer has a target of its own.

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/archive_error.h"
#include "archive/archive_store.h"
#include "build_config.h"
#include "fuzz_support.h"
#include "settings/branding_loader.h"

using namespace vantor::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kEntries[] = {kBrandingEntry, kSiteInfoEntry,   kDescriptionEntry,
                                         kBannerEntry,   kBackgroundEntry, "seed.dbf",
                                         "seed.dbt"};
  const std::string& folder = vantor::fuzzing::scratchFolder();
  const std::string archivePath = folder + "/settings.zip";
  const std::string tablePath = folder + "/notes/jotlets.dbf";
  ::unlink(archivePath.c_str());
  ::unlink(tablePath.c_str());
  ::unlink((folder + "/notes/jotlets.dbt").c_str());

  const auto parts = vantor::fuzzing::splitParts(vantor::fuzzing::asText(data, size), 1);
  std::vector<std::pair<std::string, std::string_view>> entries;
  for (std::size_t i = 0; i < parts.size() && i < std::size(kEntries); ++i)
    entries.emplace_back(kEntries[i], parts[i]);
  {
    vantor::archive::ArchiveStore store;
    store.FileName = archivePath;
    store.Password = vantor::build::kSettingsPassword;
    store.OpenStore();
    store.WriteEntries(entries);
    store.CloseStore();
  }

  vantor::archive::ArchiveStore store;
  BrandingSettings settings;
  BrandingOutcome outcome;
  try {
    GetSiteInfo(store, archivePath, settings);
  } catch (const vantor::archive::ArchiveError&) {
  }
  try {
    GetBranding(store, archivePath, settings, tablePath, outcome);
  } catch (const vantor::archive::ArchiveError&) {
  } catch (const ImageError&) {
  } catch (const NotesSeedError&) {
  }
  try {
    GetMemoText(store, archivePath);
  } catch (const vantor::archive::ArchiveError&) {
  }
  if (outcome.banner &&
      (outcome.banner->width != kBannerWidth || outcome.banner->height != kBannerHeight))
    vantor::fuzzing::fail("a banner of the wrong size was taken");
  return 0;
}
