// The setup's version record, in a section of its own as the organizer keeps its record:
//   readelf -p .bootcur.version setup
namespace {

__attribute__((used, section(".bootcur.version"))) const char versionBlock[] =
    "VS_VERSION_INFO\0"
    "FileVersion=3.00\0"
    "ProductVersion=3.00\0"
    "ProductName=Bootcurator 3.0 Setup\0"
    "InternalName=Setup\0"
    "OriginalFilename=Setup.Exe\0";

} // namespace
