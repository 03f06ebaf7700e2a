# The two commands of the README:
#   make demo   builds the suite, makes a demo installation and starts it
#   make test   builds the suite and runs every test
BUILD  ?= build
JOBS   ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build test demo bench install package clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The tests are built with warnings as errors (VBTX_WERROR, on unless a build turns it off).
test: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVBTX_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The demo needs only the vbtx program, not the tests.
demo: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vbtx vbtx-suite
	rm -rf $(BUILD)/demo
	$(BUILD)/src/cli/vbtx demo $(BUILD)/demo
	cd $(BUILD)/demo && ../src/cli/vbtx

bench: deps
	@scripts/install-deps.sh bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVBTX_BENCH=ON -DVBTX_WERROR=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)
	$(BUILD)-bench/bench/run-benchmarks

# Installs the programs and manual pages under PREFIX (default /usr/local), below DESTDIR
# when it is set (a staging folder).
install: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vbtx vbtx-suite vbtx-pdf-text vbtx-set filescan idxpurge casemove manual_pages
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Builds the Debian package verbatrix-kq_<version>_<architecture>.deb into $(BUILD)/.
package: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vbtx vbtx-suite vbtx-pdf-text vbtx-set filescan idxpurge casemove manual_pages
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-bench
