# One frame of the cat at scale 2, for every mood, against the 60 Hz frame budget.
add_executable(bench_mascot bench_mascot.cpp)
target_link_libraries(bench_mascot PRIVATE mascotui mascot Qt6::Gui)
set_target_properties(bench_mascot PROPERTIES EXCLUDE_FROM_ALL ON)
add_dependencies(benchmarks bench_mascot)
