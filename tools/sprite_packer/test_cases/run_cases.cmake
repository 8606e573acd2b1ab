# Runs the packer on broken inputs: each must exit 1 with a message that names the problem.
# cmake -DPACKER=... -DCASES=<this folder> -DWORK=<scratch folder> -P run_cases.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/good.json "{\"pixelsPerUnit\": 100}")
file(WRITE ${WORK}/not_json.json "{\"pixelsPerUnit\": ")
file(WRITE ${WORK}/unknown_key.json "{\"pixelsPerUnit\": 100, \"pivot\": {}}")
file(WRITE ${WORK}/no_scale.json "{\"pivots\": {}}")
file(WRITE ${WORK}/bad_pivot.json "{\"pixelsPerUnit\": 100, \"pivots\": {\"dot\": [0.5, 2]}}")
file(WRITE ${WORK}/short_pivot.json "{\"pixelsPerUnit\": 100, \"pivots\": {\"dot\": [0.5]}}")
file(WRITE ${WORK}/orphan_pivot.json "{\"pixelsPerUnit\": 100, \"pivots\": {\"ghost\": [0.5, 0.5]}}")
file(WRITE ${WORK}/bad_raster.json "{\"pixelsPerUnit\": 100, \"rasterScales\": {\"dot\": 1.5}}")
file(WRITE ${WORK}/orphan_raster.json "{\"pixelsPerUnit\": 100, \"rasterScales\": {\"ghost\": 0.5}}")
file(WRITE ${WORK}/half.json "{\"pixelsPerUnit\": 100, \"rasterScales\": {\"dot\": 0.5}}")
file(WRITE ${WORK}/text.png "not a picture")
file(MAKE_DIRECTORY ${WORK}/other ${WORK}/many)
file(COPY ${CASES}/dot.png DESTINATION ${WORK}/other)

set(cases
  "no PNGs|no sprite PNGs|--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out"
  "missing option|are all required|--sheet,s,${CASES}/dot.png"
  "unknown option|unknown option '--size'|--size,4,--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${CASES}/dot.png"
  "bad sheet name|--sheet expects a name|--sheet,Big Sheet,--config,${WORK}/good.json,--out,${WORK}/out,${CASES}/dot.png"
  "bad page side|--max-side expects|--max-side,8,--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${CASES}/dot.png"
  "sprite larger than a page|the sprite 'dot' needs 20 x 19 px with its padding, more than a page of 16 x 16|--padding,8,--max-side,16,--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${CASES}/dot.png"
  "bad padding|--padding expects|--padding,-1,--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${CASES}/dot.png"
  "missing config|cannot read the file|--sheet,s,--config,${WORK}/none.json,--out,${WORK}/out,${CASES}/dot.png"
  "config not JSON|not valid JSON|--sheet,s,--config,${WORK}/not_json.json,--out,${WORK}/out,${CASES}/dot.png"
  "unknown config key|unknown key 'pivot'|--sheet,s,--config,${WORK}/unknown_key.json,--out,${WORK}/out,${CASES}/dot.png"
  "no pixelsPerUnit|missing pixelsPerUnit|--sheet,s,--config,${WORK}/no_scale.json,--out,${WORK}/out,${CASES}/dot.png"
  "pivot out of range|pivots.dot: expected both numbers in 0..1|--sheet,s,--config,${WORK}/bad_pivot.json,--out,${WORK}/out,${CASES}/dot.png"
  "pivot not a pair|pivots.dot: expected \\[x, y\\]|--sheet,s,--config,${WORK}/short_pivot.json,--out,${WORK}/out,${CASES}/dot.png"
  "pivot of no sprite|pivots.ghost: the sheet 's' has no sprite|--sheet,s,--config,${WORK}/orphan_pivot.json,--out,${WORK}/out,${CASES}/dot.png"
  "raster scale above 1|rasterScales.dot: expected a number above 0 and at most 1, got 1.5|--sheet,s,--config,${WORK}/bad_raster.json,--out,${WORK}/out,${CASES}/dot.png"
  "raster scale of no sprite|rasterScales.ghost: the sheet 's' has no sprite|--sheet,s,--config,${WORK}/orphan_raster.json,--out,${WORK}/out,${CASES}/dot.png"
  "missing PNG|none.png: cannot read the PNG|--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${WORK}/none.png"
  "PNG that is not one|text.png: cannot read the PNG|--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${WORK}/text.png"
  "two sprites one name|two sprites named 'dot'|--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${CASES}/dot.png,${WORK}/other/dot.png"
  "bad sprite name|sprite names are lower-case|--sheet,s,--config,${WORK}/good.json,--out,${WORK}/out,${WORK}/Big.png"
)

set(failures 0)
foreach(case IN LISTS cases)
  # title|what the message must say|arguments, comma separated
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 title)
  list(GET parts 1 expected)
  list(GET parts 2 args)
  string(REPLACE "," ";" args "${args}")
  execute_process(COMMAND ${PACKER} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(SEND_ERROR "${title}: expected exit code 1, got ${rc}\n${err}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT err MATCHES "${expected}")
    message(SEND_ERROR "${title}: expected the message to say '${expected}', got:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(EXISTS ${WORK}/out/s.png OR EXISTS ${WORK}/out/s.json)
  message(SEND_ERROR "a failed run left a sheet behind in ${WORK}/out")
endif()

# And the good path: one sprite, padded and extruded, described in the JSON.
execute_process(COMMAND ${PACKER} --sheet s --config ${WORK}/good.json --out ${WORK}/out ${CASES}/dot.png
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing one good sprite failed (${rc}):\n${err}")
endif()
file(READ ${WORK}/out/s.json atlas)
string(JSON x GET "${atlas}" sprites dot x)
string(JSON w GET "${atlas}" sprites dot w)
string(JSON ppu GET "${atlas}" sprites dot pixelsPerUnit)
if(NOT x EQUAL 2 OR NOT w EQUAL 4 OR NOT ppu EQUAL 100)
  message(SEND_ERROR "expected dot at x 2 (after the padding), 4 px wide, 100 px a unit; got x ${x}, w ${w}, ${ppu}")
endif()
# A sprite rasterised at half its size is drawn as large as ever: half the pixels to a unit.
execute_process(COMMAND ${PACKER} --sheet h --config ${WORK}/half.json --out ${WORK}/out ${CASES}/dot.png
                RESULT_VARIABLE rc ERROR_VARIABLE err)
file(READ ${WORK}/out/h.json atlas)
string(JSON ppu GET "${atlas}" sprites dot pixelsPerUnit)
if(NOT rc EQUAL 0 OR NOT ppu EQUAL 50)
  message(SEND_ERROR "a sprite at raster scale 0.5 of a 100 px a unit sheet: expected 50 px a unit, got ${ppu} (${rc})\n${err}")
  math(EXPR failures "${failures} + 1")
endif()

# A sheet larger than a page goes on several: 8 sprites of 8 x 7 px padded, 4 to a 16 x 16 page.
set(many)
foreach(i RANGE 1 8)
  file(COPY_FILE ${CASES}/dot.png ${WORK}/many/dot${i}.png)
  list(APPEND many ${WORK}/many/dot${i}.png)
endforeach()
execute_process(COMMAND ${PACKER} --max-side 16 --sheet m --config ${WORK}/good.json --out ${WORK}/paged ${many}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing 8 sprites onto 16 x 16 pages failed (${rc}):\n${err}")
endif()
file(READ ${WORK}/paged/m.json atlas)
string(JSON pages LENGTH "${atlas}" pages)
string(JSON second GET "${atlas}" pages 1 image)
string(JSON height GET "${atlas}" pages 0 height)
string(JSON last GET "${atlas}" sprites dot8 page)
if(NOT pages EQUAL 2 OR NOT second STREQUAL "m.1.png" OR NOT height EQUAL 14 OR NOT last EQUAL 1
   OR NOT EXISTS ${WORK}/paged/m.1.png)
  message(SEND_ERROR "expected 2 pages (m.png 14 px tall, m.1.png) with dot8 on the second; got ${pages} pages, "
                     "'${second}', ${height} px, dot8 on page ${last}")
  math(EXPR failures "${failures} + 1")
endif()
# Packed again smaller, the sheet's second page is gone with it.
execute_process(COMMAND ${PACKER} --max-side 16 --sheet m --config ${WORK}/good.json --out ${WORK}/paged ${CASES}/dot.png
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR EXISTS ${WORK}/paged/m.1.png)
  message(SEND_ERROR "repacking onto one page: exit ${rc}, and m.1.png should be gone\n${err}")
  math(EXPR failures "${failures} + 1")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} packer case(s) failed")
endif()
