# Lays out in STAGE what the page loads: DATA (the level data) as data/, and of ASSETS (a native
# build's runtime assets) only what the game reads at run time, as assets/.
file(REMOVE_RECURSE ${STAGE})
file(COPY ${DATA}/ DESTINATION ${STAGE}/data)
file(GLOB sheets ${ASSETS}/sprites/*.png ${ASSETS}/sprites/*.json)
file(COPY ${sheets} DESTINATION ${STAGE}/assets/sprites)
file(GLOB fonts ${ASSETS}/fonts/*.ttf ${ASSETS}/fonts/*.json ${ASSETS}/fonts/*.txt)
file(COPY ${fonts} DESTINATION ${STAGE}/assets/fonts)
file(COPY ${ASSETS}/audio/clips.json DESTINATION ${STAGE}/assets/audio)
file(COPY ${ASSETS}/audio/ DESTINATION ${STAGE}/assets/audio FILES_MATCHING PATTERN "*.ogg" PATTERN "CMakeFiles" EXCLUDE)
file(TOUCH ${STAGE}/stamp)
