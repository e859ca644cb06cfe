#!/usr/bin/env python3
"""Writes the winget manifests of the Windows installers, in winget's
multi-file form: the version manifest, the installer manifest with both
architectures, the default locale (bg-BG) and an en-US locale, into
OUT/PACKAGE_VERSION/. What an installer says of itself (its ProductCode,
UpgradeCode, name, publisher, version and architecture) is read from the MSI;
its hash is that of the very file; the rest comes from the build's identity
(winget-identity.txt, NAME=VALUE a line).

    winget.py IDENTITY OUT MSI...
"""
import hashlib
import os
import subprocess
import sys

import yaml

MANIFEST_VERSION = "1.10.0"
SCHEMA = "https://aka.ms/winget-manifest.%s.%s.schema.json"

DESCRIPTION_BG = (
    "Малка учебна програма за урок по биология за човешките раси и за термините, с които се "
    "назовават децата на родители от различни раси. Ученикът отбелязва расата на първия и на "
    "втория родител; програмата заключва избора и показва термина за детето им (мулат, метис, "
    "самбо, чистокръвен представител или „Няма установен термин!“). Бутонът „Чисти“ започва "
    "нов избор.")
DESCRIPTION_EN = (
    "A small program for a school biology lesson, in Bulgarian, on human races and on the "
    "terms for the children of parents of different races. The student ticks the race of "
    "each parent; the program locks the choice and names the term for their child. "
    "\"Чисти\" starts a new choice.")


def msi_properties(msi):
    table = subprocess.run(["msiinfo", "export", msi, "Property"], check=True,
                           capture_output=True, text=True).stdout.splitlines()
    return dict(line.rstrip("\r").split("\t", 1) for line in table[3:] if "\t" in line)


def msi_architecture(msi):
    info = subprocess.run(["msiinfo", "suminfo", msi], check=True, capture_output=True,
                          text=True).stdout.splitlines()
    template = next(line.split(":", 1)[1].strip() for line in info if line.startswith("Template:"))
    platform = template.split(";")[0]
    return {"x64": "x64", "Intel": "x86"}[platform]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest().upper()


def read_identity(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


def write(folder, name, kind, document):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# yaml-language-server: $schema=%s\n" % (SCHEMA % (kind, MANIFEST_VERSION)))
        yaml.safe_dump(document, f, allow_unicode=True, sort_keys=False, width=100)
    return path


def main():
    identity_file, out, msis = sys.argv[1], sys.argv[2], sys.argv[3:]
    identity = read_identity(identity_file)
    package = identity["PackageIdentifier"]
    installers = []
    first = None
    for msi in msis:
        properties = msi_properties(msi)
        first = first or properties
        if properties["ProductVersion"] != first["ProductVersion"]:
            sys.exit("winget.py: %s is version %s, not %s" % (msi, properties["ProductVersion"],
                                                             first["ProductVersion"]))
        installers.append({
            "Architecture": msi_architecture(msi),
            "InstallerUrl": "%s/%s" % (identity["DownloadUrl"].rstrip("/"), os.path.basename(msi)),
            "InstallerSha256": sha256(msi),
            "ProductCode": properties["ProductCode"],
            # What "Apps & features" shows beyond the manifest's own fields
            # (its name, publisher, version and type are PackageName,
            # Publisher, PackageVersion and InstallerType): the codes.
            "AppsAndFeaturesEntries": [{
                "ProductCode": properties["ProductCode"],
                "UpgradeCode": properties["UpgradeCode"],
            }],
        })
    version = first["ProductVersion"]
    common = {"PackageIdentifier": package, "PackageVersion": version}
    folder = os.path.join(out, version)
    os.makedirs(folder, exist_ok=True)
    write(folder, package + ".yaml", "version", {
        **common, "DefaultLocale": "bg-BG", "ManifestType": "version",
        "ManifestVersion": MANIFEST_VERSION})
    write(folder, package + ".installer.yaml", "installer", {
        **common,
        "InstallerType": "wix",
        "Scope": "machine",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        # winget hands a wix installer TARGETDIR for --location by default; the
        # package installs into its INSTALLDIR.
        "InstallerSwitches": {"Silent": "/qn /norestart", "SilentWithProgress": "/qb /norestart",
                              "InstallLocation": 'INSTALLDIR="<INSTALLPATH>"'},
        "UpgradeBehavior": "install",
        "Installers": installers,
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION})
    locale = {
        "Publisher": first["Manufacturer"],
        "PublisherUrl": identity["PublisherUrl"],
        "PackageUrl": identity["PackageUrl"],
        "License": "MIT",
        "LicenseUrl": identity["LicenseUrl"],
        "Copyright": identity["Copyright"],
    }
    texts = {
        "bg-BG": ("defaultLocale", "Урок по биология: терминът за детето на родители от две раси",
                  DESCRIPTION_BG, ["биология", "образование", "училище"]),
        "en-US": ("locale", "Biology lesson: the term for the child of parents of two races",
                  DESCRIPTION_EN, ["biology", "education", "school"]),
    }
    for tag, (kind, short, description, tags) in texts.items():
        # The moniker is the package's, not a locale's: the default locale
        # alone has the field.
        moniker = {"Moniker": "naslednik"} if kind == "defaultLocale" else {}
        write(folder, "%s.locale.%s.yaml" % (package, tag), kind, {
            **common, "PackageLocale": tag, **locale, "PackageName": first["ProductName"],
            "ShortDescription": short, "Description": description, **moniker, "Tags": tags,
            "ReleaseNotesUrl": identity["ReleaseNotesUrl"],
            "ManifestType": kind, "ManifestVersion": MANIFEST_VERSION})
    print(folder)


if __name__ == "__main__":
    main()
