# Checks a relocatable kernel object: its undefined symbols come only from
# the driver-core families it may use (plus memcpy and memset), its entry
# points are defined and unmangled, and it has no static constructors.
# cmake -DOBJECT=<file.o> -DPREFIX=Board_QuarlF_ -DENTRIES=ISR,DPCforISR,... -DNM=<nm> -DREADELF=<readelf>
#       -P CheckKernelObject.cmake
set(allowed
  "^PropertiesMngr_" "^ShadowReg32_" "^ScpDv_" "^Stream_" "^SkelDrv_" "^BufMngr_" "^MultiChnDMAMngr_AddRequest$"
  "^PCIeBridge_" "^UltimateLowLatencyMngr_" "^LowLatency_" "^MailboxMngr_" "^Scp_" "^EventMngr_"
  "^Board_Quarl_" "^Board_Sdi_" "^Board_Dv_" "^LtcMngr_Ioctl$" "^Ltc_ISR$" "^HpdMngr_Ioctl$" "^Hpd_Init$"
  "^BramStatusMngr_" "^KOBJ_" "^KSYSCALL_" "^KernelPrint$" "^GL_DrvParam_X$" "^MyGetBoardData$"
  "^GetKernelSystemTime$" "^SystemTimeToMicroSec$" "^Board_IsStage2DevicePresent$" "^Board_DMAMngrDMAStart$"
  "^memcpy$" "^memset$")
execute_process(COMMAND ${NM} -u ${OBJECT} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${OBJECT}")
endif()
string(REPLACE "\n" ";" lines "${undefined}")
set(bad "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "^U +" "" sym "${line}")
  set(ok FALSE)
  foreach(re IN LISTS allowed)
    if(sym MATCHES "${re}")
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    list(APPEND bad ${sym})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "${OBJECT}: undefined symbols outside the driver core: ${bad}")
endif()
execute_process(COMMAND ${NM} --defined-only ${OBJECT} OUTPUT_VARIABLE defined)
string(REPLACE "," ";" ENTRIES "${ENTRIES}")
foreach(entry IN LISTS ENTRIES)
  if(NOT defined MATCHES " T ${PREFIX}${entry}\n")
    message(FATAL_ERROR "${OBJECT}: entry point ${PREFIX}${entry} is not defined unmangled")
  endif()
endforeach()
execute_process(COMMAND ${READELF} -S -W ${OBJECT} OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.init_array|\\.ctors")
  message(FATAL_ERROR "${OBJECT}: has static constructors")
endif()
if(sections MATCHES "\\.eh_frame|\\.gcc_except_table")
  message(FATAL_ERROR "${OBJECT}: carries exception tables")
endif()
message(STATUS "${OBJECT}: freestanding, entry points defined")
