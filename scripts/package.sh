#!/usr/bin/env bash
# Builds the Debian package dist/dovuvezi_<version>_<arch>.deb from this checkout and checks it
# with lintian (no error allowed). The version comes from git: the last tag v<X.Y.Z> as X.Y.Z,
# with "+<commits since>.g<hash>" after it; without a tag BASE_VERSION (0.1.0) as
# "0.1.0~git<commits>.g<hash>", which sorts before the release 0.1.0 itself.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${BASE_VERSION:-0.1.0}"

# Besides the program's own: CPack's Debian generator (dpkg-shlibdeps, file), the icon's
# pictures and the check.
scripts/install-deps.sh dpkg-dev fakeroot file lintian librsvg2-bin gzip

commit=$(git rev-parse --short=8 HEAD)
if described=$(git describe --tags --match 'v[0-9]*' 2>/dev/null); then
  described=${described#v}
  if [[ $described =~ ^(.*)-([0-9]+)-g([0-9a-f]+)$ ]]; then
    version="${BASH_REMATCH[1]}+${BASH_REMATCH[2]}.g${BASH_REMATCH[3]}"
  else
    version=$described
  fi
else
  version="${base}~git$(git rev-list --count HEAD).g${commit}"
fi
if ! git diff --quiet HEAD; then
  echo "note: uncommitted changes are part of this package" >&2
  version="${version}.dirty"
fi
[[ $version =~ ^[0-9][A-Za-z0-9.+~]*$ ]] || { echo "not a Debian version: $version" >&2; exit 1; }

# The changelog's date is the commit's, so that the same commit gives the same package.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
cmake -S . -B build -DDOVUVEZI_PACKAGE_VERSION="$version" -DDOVUVEZI_PACKAGE_COMMIT="$commit" >/dev/null
scripts/build.sh

rm -rf dist
mkdir -p dist
(cd build && cpack -G DEB -B "$PWD/../dist/cpack" >/dev/null)
mv dist/cpack/dovuvezi_*.deb dist/
rm -rf dist/cpack
deb=$(ls dist/dovuvezi_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends Suggests Installed-Size
echo "lintian $deb"
lintian --fail-on error --display-info "$deb"
echo "Built $deb"
