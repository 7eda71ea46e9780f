# A thin front to the CMake presets. Each target installs the Debian packages that it lacks.
#
#   make            both libraries, then the example
#   make test       all tests: the suites' trees built side by side, then test-native,
#                   test-sanitized, test-dll and test-package, then the count of test cases in
#                   all suites together
#   make bench      the races against Eigen, of the native library and of the DLL (BENCH_FLAGS go
#                   to both)
#   make header     include/vokm.h, from the tables in api/
#   make format     reformats the sources; check-format only checks them
#
# VOKM_TABLES='movement;eigen' in the environment builds only those tables of api/, for quick turns,
# and leaves out the example, which calls functions of other tables.

SUITES := test-native test-sanitized test-dll
SOURCES = $(shell find src tests bench examples -name '*.h' -o -name '*.c' -o -name '*.cpp')

# $(call build,PRESET,OPTIONS,TARGETS)
build = cmake --preset $1 --log-level=WARNING $2 >/dev/null && cmake --build build/$1 --target $3

.PHONY: all native win32 test test-trees $(SUITES) test-package bench header format check-format clean \
        build-packages test-packages bench-packages format-packages
.NOTPARALLEL:

EXAMPLE := $(if $(VOKM_TABLES),,transform_points)

all: native win32
	$(if $(EXAMPLE),build/native/examples/transform_points)

native win32: build-packages
	$(call build,$@,,vokm $(EXAMPLE))

test: test-trees $(SUITES) test-package
	@tools/count-tests --total $(SUITES:test-%=build/%)

# The suites' trees are built side by side, then the suites run one after another.
test-trees: test-packages win32
	@tools/build-test-trees $(SUITES:test-%=%)

# Each suite ends with the count of its test cases, which tools/count-tests reads from the reports
# that the shards and ctest leave in test-results/.
test-dll: win32
$(SUITES): test-%: test-packages
	$(call build,$*,-DVOKM_TESTS=ON,vokm_tests)
	rm -rf build/$*/test-results
	ctest --test-dir build/$* --output-on-failure --parallel $$(nproc) \
	  --output-junit $(CURDIR)/build/$*/test-results/ctest.xml; \
	  status=$$?; tools/count-tests build/$* && exit $$status

test-package: native win32
	tests/package_test.sh

# The DLL's race runs only where this machine runs i386 programs itself: an emulator's times would
# say nothing.
bench: bench-packages win32
	$(call build,native,-DVOKM_BENCH=ON,vokm_bench)
	$(call build,dll,-DVOKM_BENCH=ON,vokm_bench)
	build/native/bench/vokm_bench $(BENCH_FLAGS)
	@echo
	@if build/dll/bench/vokm_bench --help >/dev/null 2>&1; then \
	  build/dll/bench/vokm_bench $(BENCH_FLAGS); \
	else \
	  echo "The DLL race is skipped: this machine does not run i386 programs directly."; \
	fi

header: build-packages
	python3 tools/generate.py header

format: format-packages
	@clang-format -i $(SOURCES)

check-format: format-packages
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build

# Without root, the message names the command to run again once the packages are installed.
build-packages test-packages bench-packages format-packages: %-packages:
	@tools/install-packages $* '$(strip make $(MAKECMDGOALS))'
