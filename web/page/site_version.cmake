# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the service worker from its template once every file of the site is there: the list of
# files it keeps for offline use, and a version made from their contents, so that a new build
# replaces what an installed page kept. Run as: cmake -DSITE=… -DTEMPLATE=… -DFILES=a,b -P this
string(REPLACE "," ";" FILES "${FILES}")
set(text "")
set(list "\"./\"")
foreach(file IN LISTS FILES)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND text "${file} ${hash}\n")
    string(APPEND list ", \"${file}\"")
endforeach()
string(SHA256 version "${text}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${list})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
