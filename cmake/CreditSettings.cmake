# The texts that name the maker, shared by the window and the web page. Change them at configure
# time, e.g.
#   cmake -DVARNOKE_CREDIT_PAGE_URL=http://antenna.example/ ...
set(VARNOKE_CAPTION_CREDIT "Varnoke 项目组"
    CACHE STRING "Author credit shown after the title in the window caption")
set(VARNOKE_CREDIT_LINE_TEXT "Varnoke 开源项目 天线设计工具组 · 2026年12月完成于杭州"
    CACHE STRING "Credit line at the bottom of the window: institution, department, date and place")
set(VARNOKE_CREDIT_PAGE_URL "http://varnoke.example/"
    CACHE STRING "Web page the credit line opens: an http:// site root ending in /")

# Writes ui/settings.h with the values above under INCLUDE_DIR.
function(varnoke_write_settings_header include_dir)
    configure_file("${PROJECT_SOURCE_DIR}/ui/settings.h.in" "${include_dir}/ui/settings.h" @ONLY)
endfunction()
