# wxWidgets for the uninstaller: Debian's wxGTK natively, the static wxMSW that
# scripts/build-wxmsw.sh puts into the cache for the MinGW builds. Defines the interface
# interface targets pellamor::wx (base, core, and net where IPC needs it) and pellamor::wx_webview (the web view on top
# of it: only the code that shows web pages links it, so that a program without them does not
# load a web engine); the include folders also serve the resource compiler (wx/msw/wx.rc).
# Without a wxMSW build the targets are not defined.
# Override with -DPELLAMOR_WX_CONFIG=/path/to/wx-config.
if(TARGET pellamor::wx)
    return()
endif()

set(PELLAMOR_WX_CONFIG "" CACHE FILEPATH "wx-config of the wxWidgets build to use")
if(NOT PELLAMOR_WX_CONFIG)
    if(CMAKE_CROSSCOMPILING AND MINGW)
        if(DEFINED ENV{PELLAMOR_CACHE})
            set(cache $ENV{PELLAMOR_CACHE})
        else()
            set(cache /var/cache/pellamor)
        endif()
        string(REGEX REPLACE "-gcc.*$" "" triplet "${CMAKE_C_COMPILER}")
        get_filename_component(triplet "${triplet}" NAME)
        # Several finished builds may exist (older compilers or scripts): take the newest.
        file(GLOB markers ${cache}/wxmsw/${triplet}-*/.complete)
        set(newest "")
        foreach(marker IN LISTS markers)
            if(NOT newest OR "${marker}" IS_NEWER_THAN "${newest}")
                set(newest "${marker}")
            endif()
        endforeach()
        if(NOT newest)
            # The libraries below the program still build; scripts/test-all.sh builds wxMSW
            # before any Windows configuration, so CI always has it.
            message(WARNING "No wxMSW build for ${triplet} in ${cache}/wxmsw (run "
                            "bash scripts/build-wxmsw.sh): PellamorUninstaller is left out")
            return()
        endif()
        get_filename_component(prefix "${newest}" DIRECTORY)
        set(PELLAMOR_WX_CONFIG ${prefix}/bin/wx-config CACHE FILEPATH "" FORCE)
    else()
        find_program(pellamor_wx_config_found NAMES wx-config REQUIRED)
        set(PELLAMOR_WX_CONFIG ${pellamor_wx_config_found} CACHE FILEPATH "" FORCE)
    endif()
endif()

# wx-config is a shell script; on a Windows host (MSYS2) it runs through sh.
set(wx_config ${PELLAMOR_WX_CONFIG})
if(CMAKE_HOST_WIN32)
    set(wx_config sh ${PELLAMOR_WX_CONFIG})
endif()
execute_process(COMMAND ${wx_config} --cxxflags
    OUTPUT_VARIABLE wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# The IPC classes talk DDE on Windows (in base) and TCP elsewhere (in net); the Windows
# toolkit is built without sockets, so its net library holds nothing the programs use.
if(MINGW)
    set(wx_components base,core)
else()
    set(wx_components base,core,net)
endif()
execute_process(COMMAND ${wx_config} --libs ${wx_components}
    OUTPUT_VARIABLE wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${wx_config} --libs webview
    OUTPUT_VARIABLE wx_webview_libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(wx_cxxflags UNIX_COMMAND "${wx_cxxflags}")
separate_arguments(wx_libs UNIX_COMMAND "${wx_libs}")
separate_arguments(wx_webview_libs UNIX_COMMAND "${wx_webview_libs}")
# The GUI subsystem is the program's choice (WIN32_EXECUTABLE), not every test's.
list(REMOVE_ITEM wx_libs -mwindows -Wl,--subsystem,windows)
list(REMOVE_ITEM wx_webview_libs -mwindows -Wl,--subsystem,windows)

add_library(pellamor_wx INTERFACE)
add_library(pellamor::wx ALIAS pellamor_wx)
# Include folders become system folders so that the project's warnings skip wx's headers.
foreach(flag IN LISTS wx_cxxflags)
    if(flag MATCHES "^-I(.+)$")
        target_include_directories(pellamor_wx SYSTEM INTERFACE ${CMAKE_MATCH_1})
    elseif(flag MATCHES "^-D(.+)$")
        target_compile_definitions(pellamor_wx INTERFACE ${CMAKE_MATCH_1})
    else()
        target_compile_options(pellamor_wx INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${flag}>)
    endif()
endforeach()
target_link_libraries(pellamor_wx INTERFACE ${wx_libs})
# The web view's libraries come first on the link line: a static toolkit needs them before core.
add_library(pellamor_wx_webview INTERFACE)
add_library(pellamor::wx_webview ALIAS pellamor_wx_webview)
target_link_libraries(pellamor_wx_webview INTERFACE ${wx_webview_libs} pellamor_wx)
if(PELLAMOR_REPRODUCIBLE)
    # The toolkit's headers name their files in assertions: not the cache folder they sit in.
    execute_process(COMMAND ${wx_config} --prefix
        OUTPUT_VARIABLE wx_prefix OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    target_compile_options(pellamor_wx INTERFACE -ffile-prefix-map=${wx_prefix}=/wx)
endif()
message(STATUS "wxWidgets: ${PELLAMOR_WX_CONFIG}")
