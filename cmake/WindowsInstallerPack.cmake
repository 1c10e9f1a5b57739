# Packs the installation of the 32-bit program into a Windows Installer
# package (cmake -P, from the msi target of cmake/WindowsInstaller.cmake):
# stages `cmake --install`, signs the staged programs, writes a WiX source
# for every staged file and packs it with wixl, then signs the package.
#
# Two packs of the same staged tree give the same bytes: the staged files'
# times, wixl's and msibuild's clock (the summary's creation and save times)
# are the sources' time (SOURCE_DATE_EPOCH), and every code is derived:
# the product code from the version, each component's from its installed
# path, the package code from the source and the files' contents.
cmake_minimum_required(VERSION 3.25)

foreach(variable BUILD_DIR WORK_DIR OUTPUT VERSION PROGRAM PROGRAM_DIR PUBLISHER HOMEPAGE SIGN
                 WIXL MSIBUILD FAKETIME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WindowsInstallerPack.cmake needs -D${variable}=...")
  endif()
endforeach()

# Fixed for ever: every version of the launcher's package replaces the others.
set(upgrade_code "{BE1D8B84-25FA-41F1-98E0-045D372ADE9A}")
# The name space the other codes are derived in.
set(code_space "F1E4E99A-527C-4C59-8DAF-3B82C0FA9D6C")
# The program's product log folder below the all-users data folder
# (src/startup/products.cpp).
set(log_parent "ORLIX")
set(log_folder "ORLIX Manual Launcher")
# Also the key of the launcher's texts, which a product package may replace.
set(texts_name "LOCALIZE.XML")
set(default_title "ORLIX Manuals")

function(derived_code out name)
  string(UUID code NAMESPACE ${code_space} NAME "${name}" TYPE SHA1 UPPER)
  set(${out} "{${code}}" PARENT_SCOPE)
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${result}):\n${output}")
  endif()
endfunction()

function(xml_escaped out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# English text 2 of the staged texts, the shortcut's and the entry's name.
function(staged_title out texts)
  set(title "${default_title}")
  if(EXISTS "${texts}")
    file(READ "${texts}" xml)
    string(REGEX MATCH "<STR2>.*</STR2>" block "${xml}")
    string(REGEX MATCH "<EN>([^<]*)</EN>" english "${block}")
    string(STRIP "${CMAKE_MATCH_1}" english)
    foreach(pair "&lt;/<" "&gt;/>" "&quot;/\"" "&apos;/'" "&amp;/&")
      string(REGEX MATCH "^([^/]*)/(.*)$" parts "${pair}")
      string(REPLACE "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" english "${english}")
    endforeach()
    if(NOT english STREQUAL "")
      set(title "${english}")
    endif()
  endif()
  set(${out} "${title}" PARENT_SCOPE)
endfunction()

function(emit text)
  set_property(GLOBAL APPEND_STRING PROPERTY wxs "${text}\n")
endfunction()

function(id_of out kind relative)
  string(SHA1 hash "${relative}")
  string(SUBSTRING "${hash}" 0 16 hash)
  set(${out} "${kind}${hash}" PARENT_SCOPE)
endfunction()

# A staged folder, its files each in a component of its own, and the
# folders below it. A folder without files gets a component too, so that
# the removal takes it away once it is empty.
function(emit_folder relative indent)
  get_filename_component(name "${relative}" NAME)
  id_of(id d "${relative}")
  xml_escaped(name "${name}")
  emit("${indent}<Directory Id=\"${id}\" Name=\"${name}\">")
  set(inner "${indent}  ")
  set(has_files OFF)
  foreach(file IN LISTS staged_files)
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT folder STREQUAL relative)
      continue()
    endif()
    set(has_files ON)
    id_of(file_id f "${file}")
    id_of(component_id c "${file}")
    string(TOLOWER "ProgramFilesFolder/${file}" key)
    derived_code(guid "component:${key}")
    get_filename_component(file_name "${file}" NAME)
    xml_escaped(file_name "${file_name}")
    xml_escaped(source "stage/${file}")
    emit("${inner}<Component Id=\"${component_id}\" Guid=\"${guid}\">")
    emit("${inner}  <File Id=\"${file_id}\" Name=\"${file_name}\" Source=\"${source}\" KeyPath=\"yes\"/>")
    if(file STREQUAL PROGRAM)
      emit("${inner}  <Shortcut Id=\"StartMenuShortcut\" Directory=\"ProgramMenuFolder\" Name=\"${title_xml}\" Target=\"[#${file_id}]\" Arguments=\"/FR STARTMENU\" Icon=\"program.exe\" IconIndex=\"0\" WorkingDirectory=\"${id}\"/>")
    endif()
    emit("${inner}</Component>")
    set_property(GLOBAL APPEND PROPERTY components ${component_id})
  endforeach()
  if(NOT has_files)
    id_of(component_id c "${relative}/")
    string(TOLOWER "ProgramFilesFolder/${relative}/" key)
    derived_code(guid "component:${key}")
    emit("${inner}<Component Id=\"${component_id}\" Guid=\"${guid}\"><CreateFolder/></Component>")
    set_property(GLOBAL APPEND PROPERTY components ${component_id})
  endif()
  foreach(child IN LISTS staged_folders)
    get_filename_component(parent "${child}" DIRECTORY)
    if(parent STREQUAL relative)
      emit_folder("${child}" "${inner}")
    endif()
  endforeach()
  emit("${indent}</Directory>")
endfunction()

# The installation, staged and signed, every time its own times.
set(stage ${WORK_DIR}/stage)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage})
file(GLOB_RECURSE staged_files RELATIVE ${stage} LIST_DIRECTORIES false ${stage}/*)
list(SORT staged_files)
if(NOT PROGRAM IN_LIST staged_files)
  message(FATAL_ERROR "cmake --install staged no ${PROGRAM}")
endif()
staged_title(title "${stage}/${PROGRAM_DIR}/${texts_name}")
# The signatures name the package and the launcher's page.
set(sign bash ${SIGN} --name "${title}" --url "${HOMEPAGE}")
foreach(file IN LISTS staged_files)
  if(file MATCHES "\\.(exe|dll)$")
    run(${sign} ${stage}/${file})
  endif()
endforeach()
set(staged_folders "")
set(staged_paths "")
foreach(file IN LISTS staged_files)
  list(APPEND staged_paths ${stage}/${file})
  get_filename_component(folder "${file}" DIRECTORY)
  while(NOT folder STREQUAL "")
    list(APPEND staged_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES staged_folders)
list(SORT staged_folders)
foreach(folder IN LISTS staged_folders)
  list(APPEND staged_paths ${stage}/${folder})
endforeach()
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH when it is set.
string(TIMESTAMP epoch "%s" UTC)
string(TIMESTAMP clock "%Y-%m-%d %H:%M:%S" UTC)
run(touch -h -d @${epoch} ${staged_paths})

xml_escaped(title_xml "${title}")
xml_escaped(publisher_xml "${PUBLISHER}")
xml_escaped(homepage_xml "${HOMEPAGE}")
derived_code(product_code "product:${VERSION}:x86")

set_property(GLOBAL PROPERTY wxs "")
set_property(GLOBAL PROPERTY components "")
emit([[<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">]])
emit("  <Product Id=\"${product_code}\" Name=\"${title_xml}\" Language=\"1033\" Version=\"${VERSION}\" Manufacturer=\"${publisher_xml}\" UpgradeCode=\"${upgrade_code}\">")
emit("    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perMachine\" Manufacturer=\"${publisher_xml}\" Description=\"${title_xml} ${VERSION}\"/>")
# A lower version refuses; the same version again is the installed product's
# maintenance, which changes nothing without options. The old version goes
# before the new one's files come (wixl schedules it after InstallValidate),
# so the texts' rules below see no file of its own.
emit([[    <MajorUpgrade DowngradeErrorMessage="A later version of [ProductName] is already installed."/>
    <MediaTemplate EmbedCab="yes"/>]])
emit("    <Icon Id=\"program.exe\" SourceFile=\"stage/${PROGRAM}\"/>")
emit("    <Property Id=\"ARPPRODUCTICON\" Value=\"program.exe\"/>")
emit("    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>")
emit("    <Property Id=\"ARPURLINFOABOUT\" Value=\"${homepage_xml}\"/>")
emit([[    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">]])
foreach(folder IN LISTS staged_folders)
  get_filename_component(parent "${folder}" DIRECTORY)
  if(parent STREQUAL "")
    emit_folder("${folder}" "        ")
  endif()
endforeach()
emit([[      </Directory>
      <Directory Id="ProgramMenuFolder"/>
      <Directory Id="CommonAppDataFolder">]])
# The product log's folder, with the access it inherits from the all-users
# data folder, as the program makes it; removed only while empty.
derived_code(log_parent_guid "component:commonappdatafolder/${log_parent}/")
derived_code(log_folder_guid "component:commonappdatafolder/${log_parent}/${log_folder}/")
emit("        <Directory Id=\"ProductLogParent\" Name=\"${log_parent}\">")
emit("          <Component Id=\"ProductLogParent\" Guid=\"${log_parent_guid}\"><CreateFolder/></Component>")
emit("          <Directory Id=\"ProductLogFolder\" Name=\"${log_folder}\">")
emit("            <Component Id=\"ProductLogFolder\" Guid=\"${log_folder_guid}\"><CreateFolder/></Component>")
emit([[          </Directory>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Launcher" Level="1">
      <ComponentRef Id="ProductLogParent"/>
      <ComponentRef Id="ProductLogFolder"/>]])
get_property(components GLOBAL PROPERTY components)
foreach(component IN LISTS components)
  emit("      <ComponentRef Id=\"${component}\"/>")
endforeach()
emit([[    </Feature>
  </Product>
</Wix>]])
get_property(wxs GLOBAL PROPERTY wxs)
file(WRITE ${WORK_DIR}/orlix-manuals.wxs "${wxs}")

# wixl takes sources relative to its working folder only.
set(clocked ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} "${clock}")
run(${clocked} ${WIXL} -a x86 -o orlix-manuals.msi orlix-manuals.wxs)

# The launcher's texts give way to a product package's (README): never put
# over a file that is there (NeverOverwrite, 128), and counted among the
# file's shared users (SharedDllRefCount, 8), so that the launcher's removal
# leaves a file another package still counts. wixl knows neither attribute.
set(texts_file "${PROGRAM_DIR}/${texts_name}")
if(texts_file IN_LIST staged_files)
  id_of(texts_component c "${texts_file}")
  run(${clocked} ${MSIBUILD} orlix-manuals.msi -q
      "UPDATE `Component` SET `Attributes` = 136 WHERE `Component` = '${texts_component}'")
endif()

# wixl makes a random package code; this one changes with the content.
set(content "${wxs}")
foreach(file IN LISTS staged_files)
  file(SHA256 ${stage}/${file} hash)
  string(APPEND content "\n${file} ${hash}")
endforeach()
derived_code(package_code "package:${content}")
# Called directly: run() would split the template at its semicolon.
execute_process(
  COMMAND ${clocked} ${MSIBUILD} orlix-manuals.msi -s "${title}" "${PUBLISHER}" "Intel;1033"
          "${package_code}"
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msibuild could not set the package's summary (${result})")
endif()

run(${sign} ${WORK_DIR}/orlix-manuals.msi)
file(RENAME ${WORK_DIR}/orlix-manuals.msi ${OUTPUT})
