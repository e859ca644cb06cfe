#!/usr/bin/env python3
"""The winget manifests of a folder, read back with a YAML parser and held
against the installers beside them and the build's identity: every field
winget and Intune act on. Says what differs, field by field.

    check-winget.py IDENTITY FOLDER MSI...
"""
import hashlib
import os
import re
import subprocess
import sys

import yaml

identity_file, folder, msis = sys.argv[1], sys.argv[2], sys.argv[3:]
failures = []


def check(condition, what):
    print("%s  %s" % ("ok    " if condition else "FAILED", what))
    if not condition:
        failures.append(what)


with open(identity_file, encoding="utf-8") as f:
    identity = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
package = identity["PackageIdentifier"]


def properties(msi):
    rows = subprocess.run(["msiinfo", "export", msi, "Property"], check=True,
                          capture_output=True, text=True).stdout.splitlines()[3:]
    return dict(row.rstrip("\r").split("\t", 1) for row in rows if "\t" in row)


def template(msi):
    info = subprocess.run(["msiinfo", "suminfo", msi], check=True, capture_output=True,
                          text=True).stdout
    return re.search(r"^Template: (.*)$", info, re.M).group(1)


def load(name):
    path = os.path.join(folder, name)
    check(os.path.isfile(path), "%s is there" % name)
    if not os.path.isfile(path):
        return {}
    with open(path, encoding="utf-8") as f:
        text = f.read()
    check(text.startswith("# yaml-language-server: $schema=https://aka.ms/winget-manifest."),
          "%s names its schema" % name)
    return yaml.safe_load(text)


# The fields each manifest type has, as winget's schemas for manifest 1.10.0
# define them (winget-cli's schemas/JSON/manifests/v1.10.0); those schemas
# allow extra properties, and winget's full validation refuses them.
LOCALE_FIELDS = {
    "PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PublisherUrl",
    "PublisherSupportUrl", "PrivacyUrl", "Author", "PackageName", "PackageUrl", "License",
    "LicenseUrl", "Copyright", "CopyrightUrl", "ShortDescription", "Description", "Tags",
    "Agreements", "ReleaseNotes", "ReleaseNotesUrl", "PurchaseUrl", "InstallationNotes",
    "Documentations", "Icons", "ManifestType", "ManifestVersion"}
INSTALLER_COMMON = {
    "InstallerLocale", "Platform", "MinimumOSVersion", "InstallerType", "NestedInstallerType",
    "NestedInstallerFiles", "Scope", "InstallModes", "InstallerSwitches", "InstallerSuccessCodes",
    "ExpectedReturnCodes", "UpgradeBehavior", "Commands", "Protocols", "FileExtensions",
    "Dependencies", "PackageFamilyName", "ProductCode", "Capabilities", "RestrictedCapabilities",
    "Markets", "InstallerAbortsTerminal", "ReleaseDate", "InstallLocationRequired",
    "RequireExplicitUpgrade", "DisplayInstallWarnings", "UnsupportedOSArchitectures",
    "UnsupportedArguments", "AppsAndFeaturesEntries", "ElevationRequirement",
    "InstallationMetadata", "DownloadCommandProhibited", "RepairBehavior",
    "ArchiveBinariesDependOnPath"}
FIELDS = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                "ManifestVersion"},
    "installer": INSTALLER_COMMON | {"PackageIdentifier", "PackageVersion", "Channel", "Installers",
                                     "ManifestType", "ManifestVersion"},
    "defaultLocale": LOCALE_FIELDS | {"Moniker"},
    "locale": LOCALE_FIELDS,
    "installer entry": INSTALLER_COMMON | {"Architecture", "InstallerUrl", "InstallerSha256",
                                           "SignatureSha256"},
    "InstallerSwitches": {"Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log",
                          "Upgrade", "Custom", "Repair"},
    "AppsAndFeaturesEntries": {"DisplayName", "Publisher", "DisplayVersion", "ProductCode",
                               "UpgradeCode", "InstallerType"},
}


def known_fields(kind, document):
    unknown = sorted(set(document) - FIELDS[kind])
    check(not unknown, "%s: no field the type does not have%s"
          % (kind, ": " + ", ".join(unknown) if unknown else ""))


by_arch = {}
for msi in msis:
    arch = {"x64;1026": "x64", "Intel;1026": "x86"}.get(template(msi), "?")
    by_arch[arch] = (msi, properties(msi))
check(sorted(by_arch) == ["x64", "x86"], "an x64 and an x86 installer: %s" % sorted(by_arch))
version = next(iter(by_arch.values()))[1]["ProductVersion"]
check(os.path.basename(os.path.normpath(folder)) == version,
      "the folder is the version's, %s" % version)

manifests = {
    "version": load(package + ".yaml"),
    "installer": load(package + ".installer.yaml"),
    "defaultLocale": load(package + ".locale.bg-BG.yaml"),
    "locale": load(package + ".locale.en-US.yaml"),
}
check(sorted(os.listdir(folder)) == sorted([package + ".yaml", package + ".installer.yaml",
                                            package + ".locale.bg-BG.yaml",
                                            package + ".locale.en-US.yaml"]),
      "the four manifests and nothing else: %s" % sorted(os.listdir(folder)))
for kind, manifest in manifests.items():
    known_fields(kind, manifest)
    check(manifest.get("ManifestType") == kind and manifest.get("ManifestVersion") == "1.10.0",
          "%s: ManifestType %s, ManifestVersion 1.10.0" % (kind, manifest.get("ManifestType")))
    check(manifest.get("PackageIdentifier") == package and manifest.get("PackageVersion") == version,
          "%s: %s %s" % (kind, manifest.get("PackageIdentifier"), manifest.get("PackageVersion")))

check(manifests["version"].get("DefaultLocale") == "bg-BG", "the default locale is bg-BG")

installer = manifests["installer"]
check(installer.get("InstallerType") == "wix" and installer.get("Scope") == "machine",
      "a wix installer, for the machine")
switches = installer.get("InstallerSwitches", {})
known_fields("InstallerSwitches", switches)
check("/qn" in switches.get("Silent", "") and "/qb" in switches.get("SilentWithProgress", ""),
      "the silent switches: %s" % switches)
# winget's default for a wix installer is TARGETDIR, which the package does
# not install into.
check(switches.get("InstallLocation") == 'INSTALLDIR="<INSTALLPATH>"',
      "winget install --location sets the package's INSTALLDIR: %s" % switches.get("InstallLocation"))
entries = installer.get("Installers", [])
check(sorted(e.get("Architecture", "") for e in entries) == ["x64", "x86"],
      "one installer a architecture: %s" % [e.get("Architecture") for e in entries])
upgrade_codes = set()
for entry in entries:
    arch = entry.get("Architecture")
    if arch not in by_arch:
        continue
    msi, props = by_arch[arch]
    with open(msi, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest().upper()
    check(entry.get("InstallerSha256") == digest,
          "%s: InstallerSha256 is the hash of %s beside it (%s, the file's %s)"
          % (arch, os.path.basename(msi), entry.get("InstallerSha256"), digest))
    url = "%s/%s" % (identity["DownloadUrl"].rstrip("/"), os.path.basename(msi))
    check(entry.get("InstallerUrl") == url, "%s: InstallerUrl %s" % (arch, entry.get("InstallerUrl")))
    check(entry.get("ProductCode") == props["ProductCode"],
          "%s: ProductCode %s, the MSI's %s" % (arch, entry.get("ProductCode"), props["ProductCode"]))
    known_fields("installer entry", entry)
    apps = entry.get("AppsAndFeaturesEntries", [{}])
    for app in apps:
        known_fields("AppsAndFeaturesEntries", app)
    # Only what the manifest does not say itself: the name, publisher,
    # version and type it registers are PackageName, Publisher,
    # PackageVersion and InstallerType, and winget's reviewers ask such
    # duplicates out.
    expected = {"ProductCode": props["ProductCode"], "UpgradeCode": props["UpgradeCode"]}
    check(apps == [expected], "%s: AppsAndFeaturesEntries, the installer's codes alone: %s"
          % (arch, apps))
    upgrade_codes.add(props["UpgradeCode"])
check(len(upgrade_codes) == 1, "one UpgradeCode for both: %s" % sorted(upgrade_codes))

first = next(iter(by_arch.values()))[1]
for kind, locale in (("defaultLocale", "bg-BG"), ("locale", "en-US")):
    manifest = manifests[kind]
    check(manifest.get("PackageLocale") == locale, "%s: PackageLocale %s" % (kind, locale))
    check(manifest.get("Publisher") == first["Manufacturer"]
          and manifest.get("PackageName") == first["ProductName"],
          "%s: Publisher and PackageName as the installers: %s, %s"
          % (kind, manifest.get("Publisher"), manifest.get("PackageName")))
    check(manifest.get("PublisherUrl") == identity["PublisherUrl"]
          and manifest.get("PackageUrl") == identity["PackageUrl"]
          and manifest.get("Copyright") == identity["Copyright"] and manifest.get("License") == "MIT",
          "%s: the links, the licence and the copyright of the build" % kind)
    check(manifest.get("LicenseUrl") == identity["LicenseUrl"]
          and manifest.get("ReleaseNotesUrl") == identity["ReleaseNotesUrl"],
          "%s: the licence's and the release notes' pages of the build: %s, %s"
          % (kind, manifest.get("LicenseUrl"), manifest.get("ReleaseNotesUrl")))
    check(bool(manifest.get("ShortDescription")) and bool(manifest.get("Description")),
          "%s: a short and a long description" % kind)
check(re.search("[а-я]", manifests["defaultLocale"].get("Description", "")) is not None,
      "the default locale's description is Bulgarian")
check(re.search("[а-я]", manifests["locale"].get("ShortDescription", "")) is None,
      "the en-US locale's short description is English")

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
