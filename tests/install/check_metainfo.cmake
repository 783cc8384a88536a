# cmake -P script: the metainfo passes appstreamcli without a single remark,
# pedantic ones included, as software centres want.
if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing: install the package appstream")
endif()
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --strict --pedantic "${METAINFO}"
                RESULT_VARIABLE invalid OUTPUT_VARIABLE report ERROR_VARIABLE report)
string(REGEX MATCH "(^|\n)[A-Z]: " remark "${report}")
if(invalid OR remark)
  message(FATAL_ERROR "appstreamcli validate:\n${report}")
endif()
